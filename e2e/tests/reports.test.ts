/*
 * The owner's view in the real window, on a day seeded through the host:
 * the dashboard against the cash box's rows, a profit distribution to two
 * partners, the period report and statements with their print, and one
 * customer's statement.
 */
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, until } from 'selenium-webdriver';
import { type App, answer, artifactsDir, describeApp } from '../harness.ts';
import {
  amountIn, amountOf, atBothSizes, clickButton, openPage, signIn, signInFirstRun, signOut, textOf, typeInto, waitForText,
} from '../pageActions.ts';
import { forgetPrinted, printedDocument, printEnv } from '../printed.ts';

const pdf = join(mkdtempSync(join(tmpdir(), 'kavelo-print-')), 'printed.pdf');

/** Prints through the page's button: the document title and isolation at that moment, and the printed text. */
async function printed(app: App, label: string, keepAs?: string): Promise<{ title: string; isolated: boolean; text: string }> {
  forgetPrinted(pdf);
  const seen = await app.evaluate<{ title: string; isolated: boolean }>(`
    let seen = null;
    const print = window.print;
    window.print = function () {
      seen = { title: document.title, isolated: document.body.classList.contains('printing-statement') };
      window.print = print;
      return print.call(window);
    };
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]).click();
    window.print = print;
    return seen;`, label);
  const { text } = await printedDocument(pdf);
  if (keepAs !== undefined) copyFileSync(pdf, join(artifactsDir, keepAs));
  return { ...seen, text };
}

async function clickXPath(app: App, xpath: string): Promise<void> {
  await (await app.driver.wait(until.elementLocated(By.xpath(xpath)), 20_000, `nothing at ${xpath}`)).click();
}

/** Signs the owner out and another user in. */
async function signInAs(app: App, pin: string): Promise<void> {
  await signOut(app);
  await signIn(app, pin);
  await app.waitFor('main [data-page=dashboard]');
}

let today = '';
let yesterday = '';

/** A day of the salon: visits, their service lines and cash rows, debts, a payable and an expense. */
async function seedDay(app: App): Promise<void> {
  [today, yesterday] = await app.evaluate<[string, string]>(`
    const text = (d) => [d.getFullYear(), String(d.getMonth() + 1).padStart(2, '0'), String(d.getDate()).padStart(2, '0')].join('-');
    const now = new Date();
    return [text(now), text(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1))];`);
  answer(await app.invoke('set_setting', { key: 'salon_name', value: 'صالون النخبة' }));
  const serviceId = String((await app.rows('services'))[0]?.id);

  await app.insertRow('barbers', { id: 'b1', name: 'سامي', commission_rate: 40 });
  await app.insertRow('customers', { id: 'c1', name: 'مازن الحلبي', phone: '0944123456', visit_count: 2, total_paid: 52000 });
  const visit = (id: string, customer: string, date: string, status: string, extra: Record<string, unknown> = {}) =>
    app.insertRow('appointments', { id, customer_id: customer, barber_id: 'b1', date, start_time: '10:00', duration_minutes: 30, status, ...extra });
  // Yesterday's visit left 2000 on account; today's used it and left part as a debt.
  await visit('a0', 'c1', yesterday, 'completed', { final_amount: 20000, paid_amount_syp: 22000, credit_granted_syp: 2000 });
  await visit('a1', 'c1', today, 'completed', { final_amount: 35000, paid_amount_syp: 30000, credit_applied_syp: 2000 });
  await visit('a2', 'walk_in', today, 'completed', { final_amount: 20000, paid_amount_syp: 20000, is_walk_in: 1 });
  await visit('a3', 'c1', today, 'booked');
  await visit('a4', 'walk_in', today, 'arrived');
  for (const [id, appointment, price, commission] of [['l0', 'a0', 20000, 8000], ['l1', 'a1', 35000, 12000], ['l2', 'a2', 20000, 8000]] as const) {
    await app.insertRow('appointment_services', { id, appointment_id: appointment, service_id: serviceId, barber_id: 'b1', price_at_time: price, commission_rate: 40, commission_amount: commission });
  }
  // What the checkouts put in the drawer.
  for (const [id, appointment, amount, date] of [['k0', 'a0', 22000, yesterday], ['k1', 'a1', 30000, today], ['k2', 'a2', 20000, today]] as const) {
    await app.insertRow('cash_transactions', { id, type: 'service_revenue', direction: 'in', amount, currency: 'SYP', exchange_rate: 1, amount_syp: amount, ref_type: 'appointment', ref_id: appointment, date });
  }
  await app.insertRow('debts', { id: 'd1', customer_id: 'c1', appointment_id: 'a1', amount: 5000, currency: 'SYP', exchange_rate: 1, amount_syp: 5000, paid_amount: 1000, status: 'open', date: today });
  // 10 dollars at 100 with 4 paid: 600 pounds open.
  await app.insertRow('debts', { id: 'd2', customer_id: 'c1', amount: 10, currency: 'USD', exchange_rate: 100, amount_syp: 1000, paid_amount: 4, status: 'open', date: today });
  await app.insertRow('payables', { id: 'p1', party_name: 'مورد المستحضرات', description: 'جل وكريمات', amount: 3, currency: 'USD', exchange_rate: 12000, amount_syp: 36000, paid_amount: 1, status: 'open', date: today });
  await app.insertRow('expenses', { id: 'e1', amount: 9000, currency: 'SYP', exchange_rate: 1, amount_syp: 9000, date: today, method: 'cash' });
}

describeApp('the owner\'s reports and statements', (it) => {
  it('seeds a day through the host and signs the owner in', async (app) => {
    await signInFirstRun(app, () => seedDay(app));
  });

  it("shows the day's figures as the cash box holds them, and the open balances", async (app) => {
    const drawer = (await app.rows('cash_transactions'))
      .filter((r) => r.date === today && r.type === 'service_revenue')
      .reduce((sum, r) => sum + Number(r.amount_syp), 0);
    assert.equal(drawer, 50000);
    const card = (label: string) => amountOf(app, `[data-card="${label}"] [data-value]`);
    assert.deepEqual(
      {
        bookings: await card('مواعيد اليوم'),
        completed: await card('مكتملة'),
        waiting: await card('بالانتظار'),
        revenue: await card('إيراد اليوم'),
        commissions: await card('عمولات الحلاقين'),
        debts: await card('ديون مستحقة'),
        payables: await card('التزامات علينا'),
      },
      { bookings: 4, completed: 2, waiting: 1, revenue: drawer, commissions: 20000, debts: 4600, payables: 24000 },
    );
    // Two open debts of one customer make one debtor row.
    await waitForText(app, '[data-testid=debtors]', (t) => t.includes('مازن الحلبي') && t.includes('(2 دين)'), 'the debtor row');
    await waitForText(app, '[data-testid=open-payables]', (t) => t.includes('مورد المستحضرات') && t.includes('$'), 'the payable row');
    await atBothSizes(app, 'dashboard');
  });

  it('an exchange rate of 0 changes nothing; a positive one becomes the current rate', async (app) => {
    const field = '[data-currency=USD] input';
    const before = (await app.rows('exchange_rates')).length;
    await typeInto(app, field, '0');
    await clickXPath(app, "//*[@data-currency='USD']//button[normalize-space(.)='تحديث']");
    await app.driver.sleep(300);
    assert.equal((await app.rows('exchange_rates')).length, before);
    await typeInto(app, field, '13500');
    await clickXPath(app, "//*[@data-currency='USD']//button[normalize-space(.)='تحديث']");
    await waitForText(app, '[data-currency=USD]', (t) => /13[,٬.]?500/.test(t), 'the new rate');
    // The field empties once the save has answered, which may be after the card shows the rate.
    await app.driver.wait(async () => (await app.driver.executeScript('return document.querySelector(arguments[0]).value', field)) === '',
                          20_000, 'the rate field empties after the save');
  });

  it("the report's revenue is the dashboard's, and a printed report carries its title", async (app) => {
    await openPage(app, 'reports');
    await clickButton(app, 'اليوم', '[data-testid=period-selector]');
    await waitForText(app, '[data-testid=report-period]', (t) => t.includes('2 موعد مكتمل'), 'the day\'s report');
    assert.equal(await amountOf(app, '[data-stat="الإيرادات"] [data-value]'), 50000);
    assert.equal(await amountOf(app, '[data-stat="إيراد الزبون المباشر (1)"] [data-value]'), 20000);
    // 50000 - 9000 - 20000 commissions.
    assert.equal(await amountOf(app, '[data-stat="صافي الربح"] [data-value]'), 21000);
    await atBothSizes(app, 'reports');

    const report = await printed(app, '🖨️ طباعة التقرير');
    assert.equal(report.title, 'صالون النخبة — تقرير الإيرادات والأرباح');
    assert.ok(report.text.includes('صالون النخبة — تقرير') && report.text.includes('أداء الحلاقين'), report.text);
  });

  it('distributes a period to two partners: two cash rows that add up to the shown amount', async (app) => {
    await openPage(app, 'partners');
    for (const [name, share] of [['أبو خالد', '60'], ['أبو سمير', '33.3']] as const) {
      await clickButton(app, '+ إضافة شريك');
      await typeInto(app, '[role=dialog] [data-field=name]', name);
      await typeInto(app, '[role=dialog] [data-field=share]', share);
      if (name === 'أبو خالد') await atBothSizes(app, 'partner-form');
      await clickButton(app, 'إضافة');
      await app.driver.wait(async () => app.driver.executeScript<boolean>('return !document.querySelector("[role=dialog]");'), 20_000, 'the form stays open');
    }
    await waitForText(app, '[data-testid=share-sum]', (t) => t.includes('93.3%'), 'the share sum');
    const net = amountIn(await waitForText(app, '[data-testid=distribution-net] p', (t) => t.includes('صافي الربح'), 'the net'));
    const shown = await app.evaluate<string[]>('return [...document.querySelectorAll("[data-share]")].map((e) => e.innerText);');
    const shares = shown.map(amountIn);
    assert.deepEqual(shares, [Math.round(net * 0.6), Math.round(net * 0.333)]);
    await atBothSizes(app, 'partners');

    await clickButton(app, 'توزيع الأرباح على 2 شريك');
    await waitForText(app, '[data-testid=distribution-panel] [role=status]', (t) => t.includes('على 2 شريك'), 'the result');
    const posted = (await app.rows('cash_transactions')).filter((r) => r.type === 'partner_distribution');
    assert.deepEqual(posted.map((r) => Number(r.amount_syp)).sort((a, b) => b - a), shares);
    const total = amountIn(await textOf(app, '[data-testid=distribution-panel] [role=status]'));
    assert.equal(total, shares[0]! + shares[1]!);
    await waitForText(app, '[data-testid=distribution-lines]', (t) => (t.match(/موزَّع/g) ?? []).length === 2, 'both paid');

    // A stopped partner stays listed but leaves the sum and the panel; deleting him keeps his paid row.
    const partnerRow = "//*[@data-testid='partners']/li[.//span[normalize-space(.)='أبو سمير']]";
    await clickXPath(app, `${partnerRow}//button[normalize-space(.)='إيقاف']`);
    await waitForText(app, '[data-testid=share-sum]', (t) => t.includes('60%'), 'the sum without him');
    await waitForText(app, '[data-testid=partners]', (t) => t.includes('موقوف'), 'the stopped mark');
    await waitForText(app, '[data-testid=distribution-lines]', (t) => !t.includes('أبو سمير'), 'his line gone');
    await clickXPath(app, `${partnerRow}//button[@title='حذف']`);
    await waitForText(app, '[role=dialog]', (t) => t.includes('هل أنت متأكد من حذف الشريك «أبو سمير» (33.3%)؟'), 'the question');
    await clickButton(app, 'نعم، احذف');
    await waitForText(app, '[data-testid=partners]', (t) => !t.includes('أبو سمير'), 'the partner gone');
    assert.equal((await app.rows('cash_transactions')).filter((r) => r.type === 'partner_distribution').length, 2);

    // The month's report shows the same net the panel shares out.
    await openPage(app, 'reports');
    await clickButton(app, 'هذا الشهر', '[data-testid=period-selector]');
    assert.equal(await amountOf(app, '[data-stat="صافي الربح"] [data-value]'), net);
  });

  it('the debts statement balances every period, and prints under its tab\'s title', async (app) => {
    await openPage(app, 'financial_statements');
    await waitForText(app, '[data-testid=expense-details]', (t) => t.includes('نقدي'), 'the expense');
    await atBothSizes(app, 'expense-statement');
    await clickButton(app, '🧾 ديون الزبائن');
    await waitForText(app, '[data-testid=party-balances]', (t) => t.includes('مازن الحلبي'), 'the customer row');
    assert.equal(await amountOf(app, '[data-stat="الرصيد القائم"] [data-value]'), 4600);
    await waitForText(app, '[data-stat="الرصيد القائم"]', (t) => t.includes('منها قائم بالعملات الأصلية'), 'the foreign part');
    await atBothSizes(app, 'financial-statements');
    const sheet = await printed(app, '🖨️ طباعة الكشف');
    assert.deepEqual([sheet.title, sheet.isolated], ['صالون النخبة — كشف ديون الزبائن', false]);
    assert.ok(sheet.text.includes('صالون النخبة — كشف ديون الزبائن') && sheet.text.includes('مازن الحلبي'), sheet.text);
    // Neither the sidebar nor the period buttons reach the paper.
    assert.ok(!sheet.text.includes('الشركاء وتوزيع الأرباح') && !sheet.text.includes('هذا الأسبوع'), sheet.text);
  });

  it('a statement longer than one window totals every row and draws the rest on more', async (app) => {
    // Sixty old expenses of 100 beside the day's 9000, and sixty old debts of 100 that the customer paid long ago.
    for (let i = 0; i < 60; i++) {
      const date = `2019-01-${String(1 + (i % 28)).padStart(2, '0')}`;
      await app.insertRow('expenses', { id: `old-e${i}`, amount: 100, currency: 'SYP', exchange_rate: 1, amount_syp: 100, date, method: 'card' });
      await app.insertRow('debts', { id: `old-d${i}`, customer_id: 'c1', amount: 100, currency: 'SYP', exchange_rate: 1, amount_syp: 100, paid_amount: 100, status: 'paid', date });
    }
    await openPage(app, 'dashboard');
    await openPage(app, 'financial_statements');
    await clickButton(app, 'كل الفترات', '[data-testid=period-selector]');
    const rowsOf = (table: string) => app.evaluate<number>(`return document.querySelectorAll('[data-testid=${table}] tbody tr').length;`);
    for (const [tab, table, total, card, all] of [
      ['💸 مصروفات الصالون', 'expense-details', 15000, 'إجمالي المصروفات (كل الفترات)', 61],
      // The day's 5000 and 1000 pounds of debts and the sixty old ones.
      ['🧾 ديون الزبائن', 'owed-details', 12000, 'إجمالي الديون (تاريخياً)', 62],
    ] as const) {
      await clickButton(app, tab);
      await waitForText(app, `[data-testid=${table}]`, (t) => t.includes('2019'), 'the old rows');
      assert.equal(await amountOf(app, `[data-stat="${card}"] [data-value]`), total, tab);
      assert.equal(await rowsOf(table), 50, tab);
      await clickButton(app, 'عرض المزيد', `[data-testid=${table}]`);
      await app.driver.wait(async () => (await rowsOf(table)) === all, 20_000, `${tab}: the rest drawn`);
    }
    // The customer's balance counts every debt, the paid ones too; what is open is unchanged.
    await waitForText(app, '[data-testid=party-balances] tbody', (t) => t.includes('مازن الحلبي') && /\b62\b/.test(t), 'his 62 debts');
    assert.equal(await amountOf(app, '[data-stat="المحصّل"] [data-value]'), 1000 + 400 + 6000);
    assert.equal(await amountOf(app, '[data-stat="الرصيد القائم"] [data-value]'), 4600);

    // The period report draws years of payables a window at a time; its footer adds up every one of them.
    const payables = await app.rows('payables');
    for (let i = 0; i < 60; i++) {
      await app.insertRow('payables', { id: `old-p${i}`, party_name: 'مورد قديم', amount: 100, currency: 'SYP', exchange_rate: 1,
                                        amount_syp: 100, paid_amount: 100, status: 'paid', date: '2019-02-01' });
    }
    const recorded = payables.reduce((sum, p) => sum + Number(p.amount_syp), 0) + 6000;
    await openPage(app, 'dashboard');
    await openPage(app, 'reports');
    await clickButton(app, 'مخصص', '[data-testid=period-selector]');
    await typeInto(app, '[data-page=reports] [data-testid=custom-period] input', '01/01/2019');
    await waitForText(app, '[data-testid=period-payables] tbody', (t) => t.includes('مورد قديم'), 'the old payables');
    assert.equal(await rowsOf('period-payables'), 50);
    assert.equal(amountIn(await textOf(app, '[data-testid=period-payables] tfoot td:nth-child(3)')), recorded);
    await clickButton(app, 'عرض المزيد', '[data-testid=period-payables]');
    await app.driver.wait(async () => (await rowsOf('period-payables')) === payables.length + 60, 20_000, 'every payable drawn');
  });

  it("a customer's statement shows his visits, what he paid, his credit and his debts", async (app) => {
    await openPage(app, 'dashboard');
    // The debtor's name leads to his statement.
    await (await app.waitFor('[data-testid=debtors] button')).click();
    await app.waitFor('[data-testid=customer-statement]');
    await clickButton(app, 'كل الوقت');
    await waitForText(app, '[data-testid=statement-visits] h2', (t) => t.includes('(3)'), 'three visits');
    const visits = await textOf(app, '[data-testid=statement-visits]');
    assert.ok(visits.includes('مكتمل') && visits.includes('booked'), visits);
    // 30000 and 22000 received; 4000 of today's visit still owed.
    assert.equal(await amountOf(app, '[data-stat="إيراد الفترة"] [data-value]'), 52000);
    assert.match(visits, /٤٬?٠٠٠/);
    await waitForText(app, '[data-testid=credit-now]', (t) => amountIn(t) === 0, 'the used-up credit');
    await waitForText(app, '[data-testid=statement-credit]', (t) => t.includes('الرصيد الدائن للزبون'), 'the credit history');
    await waitForText(app, '[data-testid=statement-debts]', (t) => t.includes('باقي زيارة بتاريخ') && t.includes('دين مباشر'), 'the debts');
    await atBothSizes(app, 'customer-statement');
    await clickButton(app, 'الملخّص');
    await waitForText(app, '[data-testid=customer-ranking]', (t) => t.includes('مازن الحلبي'), 'the ranking');
    await atBothSizes(app, 'customer-summary');
    // A click on the ranking's row opens that customer's statement.
    await app.evaluate("document.querySelector('[data-testid=customer-ranking] tbody tr').click();");
    await app.waitFor('[data-testid=customer-statement]');
    const statement = await printed(app, '🖨️ طباعة الكشف', 'customer-statement.pdf');
    assert.deepEqual([statement.title, statement.isolated], ['صالون النخبة — كشف حساب الزبون: مازن الحلبي', true]);
    // The statement alone: its print heading and customer, not the page around it.
    assert.ok(statement.text.includes('صالون النخبة — كشف حساب الزبون') && statement.text.includes('مازن الحلبي'), statement.text);
    assert.ok(!statement.text.includes('كشف حساب الزبائن') && !statement.text.includes('ابحث عن زبون'), statement.text);
  });
  it('shows money only to finance users, and links only to pages the user may open', async (app) => {
    // Stored as plain PINs: the first sign-in replaces each by its hash.
    await app.insertRow('users', { id: 'u-rec', username: 'rec', display_name: 'الاستقبال', pin_hash: '4321', role: 'reception', is_active: 1 });
    await app.insertRow('users', { id: 'u-cus', username: 'cus', display_name: 'مخصص', pin_hash: '5678', role: 'custom', is_active: 1,
                                 allowed_pages: JSON.stringify(['customers']) });
    const dashboardOf = (pin: string) => signInAs(app, pin).then(() => app.evaluate<{ cards: string[]; links: number; money: boolean; names: number }>(`
      const cards = [...document.querySelectorAll('[data-card]')];
      return {
        cards: cards.map((c) => c.dataset.card),
        links: cards.filter((c) => c.tagName === 'BUTTON').length,
        money: !!document.querySelector('[data-testid=rates-block], [data-testid=debtors], [data-testid=open-payables]'),
        names: document.querySelectorAll('[data-testid=day-list] li button').length,
      };`));
    const bookingCards = ['مواعيد اليوم', 'مكتملة', 'قيد التنفيذ', 'بالانتظار'];
    assert.deepEqual(await dashboardOf('4321'), { cards: bookingCards, links: 4, money: false, names: 4 });
    assert.deepEqual(await dashboardOf('5678'), { cards: bookingCards, links: 0, money: false, names: 0 });
  });
}, { env: printEnv(pdf) });
