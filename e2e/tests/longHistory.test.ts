/*
 * A day's work on a long history in the real window over the real host:
 * three thousand visits over six past years, each with its service line,
 * payment and cash row, stay in the database; a booking and a checkout of
 * today update the day's list, the dashboard, the cash box and the
 * summaries over all time as on a new salon, the cash box lists its
 * newest rows with the balance of all, the customers' ranking and a
 * barber's attendance over all time come a window at a time, and the
 * customer statement's picker draws the first few customers only.
 */
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { answer, type App, describeApp } from '../harness.ts';
import { amountIn, atBothSizes, chooseOption, clickButton, gone, openPage, setField, signIn, textOf, waitForText } from '../pageActions.ts';

const stamp = new Date().toISOString();
let today = '';

async function insertAll(app: App, collection: string, rows: Array<Record<string, unknown>>): Promise<void> {
  for (let i = 0; i < rows.length; i += 1000) {
    const json = JSON.stringify(rows.slice(i, i + 1000).map((row) => ({ created_at: stamp, ...row })));
    answer(await app.invoke('bulk_insert', { collection, json }));
  }
}

/** Every visit's cash row, and a supplier paid 300 on every tenth visit's day. */
const historyBalance = 3000 * 1000 - 300 * 300;

/** Three thousand completed visits spread over 2019 to 2024, 1,000 each, paid in cash. */
async function history(app: App): Promise<void> {
  const visits = Array.from({ length: 3000 }, (_, k) => ({
    id: `h${k}`, customer_id: 'c1', barber_id: 'b1', actual_barber_id: 'b1',
    date: new Date(Date.UTC(2019, 0, 1) + (k % 2190) * 86_400_000).toISOString().slice(0, 10),
    start_time: '10:00', duration_minutes: 30, status: 'completed', total_amount: 1000, final_amount: 1000, paid_amount_syp: 1000,
  }));
  await insertAll(app, 'appointments', visits);
  await insertAll(app, 'appointment_services', visits.map((v) => ({
    id: `${v.id}-cut`, appointment_id: v.id, service_id: 'cut', barber_id: 'b1', price_at_time: 1000, commission_rate: 50, commission_amount: 500,
  })));
  await insertAll(app, 'payments', visits.map((v) => ({
    id: `${v.id}-pay`, appointment_id: v.id, amount: 1000, currency: 'SYP', exchange_rate: 1, amount_syp: 1000, method: 'cash',
  })));
  const cash = (v: (typeof visits)[number], type: string, direction: string, amount: number) => ({
    id: `${v.id}-${type}`, type, direction, amount, currency: 'SYP', exchange_rate: 1, amount_syp: amount, date: v.date,
    ...(type === 'service_revenue' ? { ref_type: 'appointment', ref_id: v.id } : {}),
  });
  await insertAll(app, 'cash_transactions', [
    ...visits.map((v) => cash(v, 'service_revenue', 'in', 1000)),
    ...visits.filter((_, k) => k % 10 === 0).map((v) => cash(v, 'supplier_payment', 'out', 300)),
  ]);
}

/** The cash box's balance once it reads `expected`. */
async function cashBalance(app: App, expected: number): Promise<void> {
  await openPage(app, 'cash_box');
  const shown = (): Promise<string> => textOf(app, '[data-testid=cash-balance] p:last-child');
  await app.driver.wait(async () => amountIn(await shown()) === expected, 20_000)
    .catch(async () => assert.fail(`the balance reads ${await shown()}, not ${expected}`));
}

const card = (id: string): string => `[data-testid=appointment-card][data-appointment="${id}"]`;

const dashboardValue = (app: App, label: string): Promise<string> =>
  app.evaluate<string>(`return document.querySelector('[data-card="${label}"] [data-value]')?.textContent ?? '';`);

async function dashboard(app: App): Promise<Record<string, string>> {
  await openPage(app, 'dashboard');
  const labels = ['مواعيد اليوم', 'مكتملة', 'قيد التنفيذ', 'إيراد اليوم', 'عمولات الحلاقين'];
  return Object.fromEntries(await Promise.all(labels.map(async (label) => [label, await dashboardValue(app, label)])));
}

/** Whether a text holds the amount. */
const reads = (expected: number) => (text: string): boolean => /[\d٠-٩]/.test(text) && amountIn(text) === expected;

/** The barbers' summary over all time reads `dues` (barber name to net due), the customers' `revenue`. */
async function allTimeSummaries(app: App, dues: Record<string, number>, revenue: number): Promise<void> {
  await openPage(app, 'barber_statement');
  await clickButton(app, '📋 ملخّص تجميعي');
  await app.driver.findElement(By.css('main button[data-preset=all]')).click();
  for (const [k, [name, due]] of Object.entries(dues).entries()) {
    await waitForText(app, `[data-testid=statement-summary] tbody tr:nth-child(${k + 1}) td:nth-child(2)`, name);
    await waitForText(app, `[data-testid=statement-summary] tbody tr:nth-child(${k + 1}) td:nth-child(3)`, reads(due), String(due));
  }
  await openPage(app, 'customer_statement');
  await app.driver.findElement(By.css('main button[data-preset=all_time]')).click();
  await waitForText(app, '[data-testid=statement-summary] [data-stat="إجمالي إيرادات الفترة"] [data-value]', reads(revenue), String(revenue));
}

describeApp('a day on a long history', (it) => {
  it('signs in on three thousand past visits and one visit being served today', async (app) => {
    await signIn(app);
    today = await app.evaluate<string>(`
      const d = new Date();
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
    await insertAll(app, 'barbers', [
      { id: 'b1', name: 'أحمد', commission_rate: 50, is_active: 1, pay_model: 'commission' },
      { id: 'b2', name: 'خالد', commission_rate: 50, is_active: 1, pay_model: 'commission' },
    ]);
    await insertAll(app, 'services', [{ id: 'cut', name: 'قص', price: 1000, duration_minutes: 30, currency: 'SYP', is_active: 1 }]);
    await insertAll(app, 'customers', [{ id: 'c1', name: 'سامر', phone: '0933111222', visit_count: 3000, total_paid: 3_000_000 }]);
    await history(app);
    await insertAll(app, 'appointments', [{
      id: 'served', customer_id: 'c1', barber_id: 'b2', actual_barber_id: 'b2', date: today, start_time: '12:00', duration_minutes: 30,
      status: 'in_progress', total_amount: 0, discount: 0, final_amount: 0,
    }]);
    await insertAll(app, 'appointment_services', [{
      id: 'served-cut', appointment_id: 'served', service_id: 'cut', barber_id: 'b2', price_at_time: 1000, commission_rate: 50, commission_amount: 500,
    }]);
    await app.driver.navigate().refresh();
    await signIn(app);
    assert.deepEqual(await dashboard(app), {
      'مواعيد اليوم': '1', 'مكتملة': '0', 'قيد التنفيذ': '1', 'إيراد اليوم': '٠ ل.س', 'عمولات الحلاقين': '٠ ل.س',
    });
  });

  it('lists the cash box\'s newest rows a window at a time, with the balance over all of them', async (app) => {
    await cashBalance(app, historyBalance);
    const days = await app.evaluate<string[]>(
      `return [...document.querySelectorAll('[data-testid=cash-row] p.text-xs')].map((p) => p.textContent.slice(0, 10));`);
    assert.equal(days.length, 100);
    assert.deepEqual([days[0], days.at(-1)], ['2024-12-29', '2024-09-30'], 'newest first');
    await app.waitFor('[data-testid=show-more]');
  });

  it('sums the barbers\' dues and the customers\' revenue over all time', async (app) => {
    await allTimeSummaries(app, { 'أحمد': 1_500_000, 'خالد': 0 }, 3_000_000);
  });

  it('books a visit: the day lists two and the dashboard counts them', async (app) => {
    await openPage(app, 'appointments');
    await waitForText(app, 'main h1', 'مواعيد الزبائن (1)');
    await clickButton(app, '+ حجز جديد');
    await app.waitFor('[data-testid=new-booking]');
    await chooseOption(app, '#booking-barber', 'أحمد');
    await (await app.waitFor('[data-testid=service-chooser]')).findElement(By.xpath(".//button[div[1][normalize-space(.)='قص']]")).click();
    await clickButton(app, 'تأكيد الحجز');
    await gone(app, '[data-testid=new-booking]');
    await waitForText(app, 'main h1', 'مواعيد الزبائن (2)');
    assert.equal((await dashboard(app))['مواعيد اليوم'], '2');
  });

  it('checks the visit being served out: its card shows the sum, the dashboard the day\'s revenue and commission', async (app) => {
    await openPage(app, 'appointments');
    await clickButton(app, '📋 قائمة');
    await (await app.waitFor(card('served'))).findElement(By.xpath(".//button[normalize-space(.)='✓ إنهاء وقبض']")).click();
    await app.waitFor('[data-testid=checkout]');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال', '[data-testid=checkout]');
    await clickButton(app, 'تم');
    await app.waitFor(`${card('served')}[data-status=completed]`);
    assert.match(await app.evaluate<string>(`return document.querySelector('${card('served')} [data-testid=card-amounts]').innerText;`),
                 /^الإجمالي: ١٬٠٠٠ ل\.س/);
    assert.deepEqual(await dashboard(app), {
      'مواعيد اليوم': '2', 'مكتملة': '1', 'قيد التنفيذ': '0', 'إيراد اليوم': '١٬٠٠٠ ل.س', 'عمولات الحلاقين': '٥٠٠ ل.س',
    });
    await cashBalance(app, historyBalance + 1000);
    // The totals over all time, read before the checkout, follow it.
    await allTimeSummaries(app, { 'أحمد': 1_500_000, 'خالد': 500 }, 3_001_000);
  });

  it('ranks the customers over all time fifty at a time, best first, with the count of all of them', async (app) => {
    const ranked = Array.from({ length: 60 }, (_, k) => ({ id: `r${k + 1}`, name: `زبون ${k + 1}`, amount: 10 * (k + 1) }));
    await insertAll(app, 'customers', ranked.map(({ id, name }) => ({ id, name })));
    await insertAll(app, 'appointments', ranked.map(({ id, amount }) => ({
      id: `${id}-visit`, customer_id: id, barber_id: 'b1', date: '2020-03-01', start_time: '10:00', duration_minutes: 30,
      status: 'completed', total_amount: amount, final_amount: amount, paid_amount_syp: amount,
    })));
    await app.driver.navigate().refresh();
    await signIn(app);
    await openPage(app, 'customer_statement');
    await app.driver.findElement(By.css('main button[data-preset=all_time]')).click();
    const rows = 'return [...document.querySelectorAll("[data-testid=customer-ranking] tbody tr td:nth-child(2)")].map((td) => td.textContent);';
    await app.driver.wait(async () => (await app.evaluate<string[]>(rows)).length === 50, 20_000, 'fifty rows');
    assert.deepEqual((await app.evaluate<string[]>(rows)).slice(0, 3), ['سامر', 'زبون 60', 'زبون 59']);
    await waitForText(app, '[data-testid=customer-ranking] tfoot', (t) => t.includes('المجموع (61 زبون)'), 'the count');
    await (await app.waitFor('[data-testid=customer-ranking] [data-testid=show-more]')).click();
    await app.driver.wait(async () => (await app.evaluate<string[]>(rows)).length === 61, 20_000, 'every row');
    assert.equal((await app.evaluate<string[]>(rows)).at(-1), 'زبون 1');
    await gone(app, '[data-testid=customer-ranking] [data-testid=show-more]');
  });

  it('offers twenty of the sixty-one customers in the statement\'s picker, counts the others and finds one by phone', async (app) => {
    await openPage(app, 'customer_statement');
    await clickButton(app, 'كشف زبون');
    const names = 'return [...document.querySelectorAll("[data-testid=customer-picker] button")].map((b) => b.textContent);';
    await app.driver.wait(async () => (await app.evaluate<string[]>(names)).length === 20, 20_000, 'twenty customers');
    assert.deepEqual((await app.evaluate<string[]>(names)).slice(0, 2), ['سامر', 'زبون 1']);
    await waitForText(app, '[data-testid=picker-more]', 'عدد الزبائن الآخرين: 41 — اكتب الاسم أو الهاتف لتضييق القائمة');
    await setField(app, 'main [data-page=customer_statement] input[type=search]', '0933');
    await app.driver.wait(async () => (await app.evaluate<string[]>(names)).join('|') === 'سامر', 20_000, 'the one customer');
    await gone(app, '[data-testid=picker-more]');
    await clickButton(app, 'سامر', '[data-testid=customer-picker]');
    await app.waitFor('[data-testid=customer-statement]');
  });

  it('draws the attendance and the advances of a barber over all time twenty at a time', async (app) => {
    const day = (k: number): string => new Date(Date.UTC(2021, 0, 1) + k * 86_400_000).toISOString().slice(0, 10);
    await insertAll(app, 'attendance', Array.from({ length: 60 }, (_, k) => ({
      id: `att${k}`, barber_id: 'b1', date: day(k), status: 'present', check_in: '09:00', check_out: '17:00',
    })));
    await insertAll(app, 'advances', Array.from({ length: 60 }, (_, k) => ({
      id: `adv${k}`, barber_id: 'b1', amount: 100, amount_syp: 100, remaining: 0, date: day(k),
    })));
    await app.driver.navigate().refresh();
    await signIn(app);
    await openPage(app, 'barber_statement');
    await app.driver.findElement(By.css('button[data-barber="أحمد"]')).click();
    await app.driver.findElement(By.css('main button[data-preset=all]')).click();
    const days = 'return document.querySelectorAll("[data-testid=statement-attendance] tbody tr").length;';
    for (const [i, expected] of [20, 40, 60].entries()) {
      if (i > 0) await (await app.waitFor('[data-testid=statement-attendance] [data-testid=show-more]')).click();
      await app.driver.wait(async () => (await app.evaluate<number>(days)) === expected, 20_000, `${expected} days`);
    }
    await gone(app, '[data-testid=statement-attendance] [data-testid=show-more]');
    // Every advance he ever had is listed, whatever the period: a window of them too.
    const advances = 'return document.querySelector("[data-testid=statement-advances]").textContent.split("مسددة").length - 1;';
    assert.equal(await app.evaluate<number>(advances), 20);
    await atBothSizes(app, 'statement-advances', async () => {
      await app.driver.executeScript('document.querySelector("[data-testid=statement-advances] [data-testid=show-more]").scrollIntoView()');
    });
    for (const expected of [40, 60]) {
      await (await app.waitFor('[data-testid=statement-advances] [data-testid=show-more]')).click();
      await app.driver.wait(async () => (await app.evaluate<number>(advances)) === expected, 20_000, `${expected} advances`);
    }
    await gone(app, '[data-testid=statement-advances] [data-testid=show-more]');
  });
});
