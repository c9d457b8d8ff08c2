/*
 * The staff screens in the real window: a barber on a weekly wage, a week of
 * attendance with one absence, his statement and payout into the cash box,
 * and the catalogue, advances and staff-record pages around them. Each screen
 * is photographed at the largest and the smallest window size.
 */
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, type WebElement } from 'selenium-webdriver';
import { type App, describeApp } from '../harness.ts';
import {
  amountIn, atBothSizes, clickButton, clickCss, gone, openPage, signIn, signInFirstRun, textOf, typeInto, waitForText,
} from '../pageActions.ts';
import { forgetPrinted, printedDocument, printEnv } from '../printed.ts';

const pdf = join(mkdtempSync(join(tmpdir(), 'kavelo-staff-print-')), 'statement.pdf');

async function waitForAmount(app: App, css: string, expected: number): Promise<void> {
  await waitForText(app, css, (text) => /\d|[٠-٩]/.test(text) && amountIn(text) === expected, String(expected));
}

/** Photographs the window at both sizes, and checks that nothing spills sideways. */
async function photograph(app: App, label: string): Promise<void> {
  await atBothSizes(app, `staff-${label}`, async (width, height) => {
    const overflow = await app.evaluate<number>(
      'const main = document.querySelector("main"); return main ? main.scrollWidth - main.clientWidth : 0;');
    assert.ok(overflow <= 1, `${label} spills ${overflow}px sideways at ${width}x${height}`);
  });
}

const dateText = (iso: string): string => iso.split('-').reverse().join('/');

// Saturday 5 to Friday 11 December 2026: one pay week for a Saturday-week barber.
const week = ['2026-12-05', '2026-12-06', '2026-12-07', '2026-12-08', '2026-12-09', '2026-12-10', '2026-12-11'];
const absentDay = '2026-12-08';

describeApp('staff screens', (it) => {
  let barberId = '';

  it('adds a barber on a weekly wage, without commission', async (app) => {
    await signInFirstRun(app);

    await openPage(app, 'barbers');
    await waitForText(app, '[data-testid=empty-state]', /لا يوجد حلاقون بعد/);
    await clickButton(app, '+ إضافة حلاق');
    await typeInto(app, '[data-testid=barber-form] input[placeholder="اسم الحلاق"]', 'سامر');
    await clickCss(app, '[data-testid=barber-form] button[data-model=weekly]');
    assert.equal(await (await app.waitFor('input[data-field=commission_rate]')).getAttribute('value'), '0');
    await typeInto(app, 'input[data-field=fixed_wage]', '70000');
    await photograph(app, 'barber-form');
    await clickButton(app, 'إضافة الحلاق');
    await gone(app, '[data-testid=barber-form]');

    const terms = await waitForText(app, '[data-barber="سامر"] [data-testid=pay-terms]', /^أجر أسبوعي: .+ — الأسبوع يبدأ يوم السبت$/);
    assert.equal(amountIn(terms), 70_000);
    const [barber] = await app.rows('barbers');
    assert.ok(barber);
    assert.deepEqual([barber.pay_model, barber.fixed_wage, barber.commission_rate, barber.week_start_day],
                     ['weekly', 70_000, 0, 6]);
    barberId = String(barber.id);
    await photograph(app, 'barbers');
  });

  it('records a week of attendance with one absence, a day at a time', async (app) => {
    await openPage(app, 'hr');
    for (const [index, day] of week.entries()) {
      await typeInto(app, '[data-testid=attendance-sheet] input[placeholder="31/12/2026"]', dateText(day));
      if (day === absentDay) await clickCss(app, '[data-line="سامر"] button[data-status=absent]');
      await clickButton(app, 'حفظ الدوام');
      await app.driver.wait(async () => (await app.rows('attendance')).length === index + 1, 20_000, `${day} not saved`);
    }
    await app.waitFor('[data-testid=attendance-saved]');
    await photograph(app, 'attendance');

    const rows = await app.rows('attendance');
    const absent = rows.filter((row) => row.status === 'absent');
    assert.deepEqual(absent.map((row) => [row.date, row.check_in ?? null]), [[absentDay, null]]);
    assert.equal(rows.filter((row) => row.status === 'present' && row.check_in === '09:00' && row.check_out === '21:00').length, 6);
  });

  it('shows the week dues on the statement and pays him out into the cash box', async (app) => {
    await openPage(app, 'barber_statement');
    await clickCss(app, 'button[data-barber="سامر"]');
    const [from, to] = await app.driver.findElements(By.css('[data-testid=statement-period] input'));
    assert.ok(from && to);
    await typeInto(app, from, dateText(week[0] ?? ''));
    await typeInto(app, to, dateText(week[6] ?? ''));

    // One week of 70,000 less one absent day at a seventh of it.
    await waitForText(app, '[data-testid=dues-details]', /خصم أيام غير مدفوعة \(1 يوم\)/);
    await waitForAmount(app, '[data-stat="الأجر الأسبوعي المستحق"] [data-value]', 60_000);
    await waitForAmount(app, '[data-testid=outstanding-due]', 60_000);
    assert.match(await textOf(app, '[data-testid=dues-details]'), /عدد الأسابيع ضمن الفترة\s+1 أسبوع/);
    assert.equal((await app.driver.findElements(By.css('[data-testid=statement-attendance] tbody tr'))).length, 7);
    await photograph(app, 'statement');

    await clickButton(app, '💵 تسوية / دفع للحلاق');
    const dialog = await app.waitFor('[data-testid=payout-dialog]');
    const amount = await dialog.findElement(By.css('input[inputmode=decimal]'));
    assert.equal(await amount.getAttribute('value'), '60000');
    await typeInto(app, amount, '25000');
    await typeInto(app, '[data-testid=payout-dialog] input[placeholder="31/12/2026"]', dateText(week[6] ?? ''));
    await photograph(app, 'payout');
    await clickButton(app, 'تأكيد الدفع');
    await gone(app, '[data-testid=payout-dialog]');

    await waitForAmount(app, '[data-testid=paid-to-barber]', 25_000);
    await waitForAmount(app, '[data-testid=outstanding-due]', 35_000);
    const payouts = (await app.rows('cash_transactions')).filter((row) => row.type === 'barber_payment');
    assert.deepEqual(payouts.map((row) => [row.amount_syp, row.ref_type, row.ref_id, row.party_name, row.date]),
                     [[25_000, 'barber', barberId, 'سامر', '2026-12-11']]);

    // Only the statement block reaches paper: no sidebar, no buttons.
    forgetPrinted(pdf);
    await clickButton(app, '🖨️ طباعة الكشف');
    const printed = await printedDocument(pdf);
    assert.match(printed.text, /سامر/);
    assert.match(printed.text, /احتساب/);
    assert.doesNotMatch(printed.text, /الشركاء|تسوية/);

    await clickCss(app, 'button[data-tab=summary]');
    // The summary shows each net due; payouts lower only what is outstanding.
    await waitForAmount(app, '[data-testid=statement-summary] tfoot td:last-child', 60_000);
    await photograph(app, 'statement-summary');
  });

  it('keeps services, packages, advances, leaves and the staff reports', async (app) => {
    await openPage(app, 'services');
    await clickButton(app, '+ إضافة خدمة');
    await typeInto(app, '[data-testid=service-form] input[placeholder="مثال: قص شعر رجالي"]', 'قص شعر');
    const [price] = await app.driver.findElements(By.css('[data-testid=service-form] input[inputmode=decimal]'));
    assert.ok(price);
    await typeInto(app, price, '20000');
    // An override beyond 100 % is marked and not saved.
    const override = '[data-testid=service-form] input[placeholder="مثال: 50"]';
    const services = (await app.rows('services')).length;
    await typeInto(app, override, '150');
    await clickButton(app, 'إضافة');
    assert.equal(await (await app.waitFor(override)).getAttribute('aria-invalid'), 'true');
    assert.equal((await app.rows('services')).length, services);
    await typeInto(app, override, '0');
    await photograph(app, 'service-form');
    await clickButton(app, 'إضافة');
    await gone(app, '[data-testid=service-form]');
    await waitForText(app, '[data-service="قص شعر"]', /عمولة خاصة: 0%/);
    await photograph(app, 'services');

    await openPage(app, 'packages');
    await clickButton(app, '+ باقة جديدة');
    await clickButton(app, 'إنشاء الباقة');
    await waitForText(app, '[data-testid=package-form] [role=alert]', /^أدخل اسم الباقة$/);
    await typeInto(app, '[data-testid=package-form] input[placeholder="مثال: باقة العريس الكاملة"]', 'باقة العريس');
    await clickButton(app, 'إنشاء الباقة');
    await waitForText(app, '[data-testid=package-form] [role=alert]', /^اختر خدمة واحدة على الأقل$/);
    await clickCss(app, '[data-testid=package-form] button[aria-pressed]');
    await photograph(app, 'package-form');
    await clickButton(app, 'إنشاء الباقة');
    await gone(app, '[data-testid=package-form]');
    await app.waitFor('[data-package="باقة العريس"]');
    await photograph(app, 'packages');

    await openPage(app, 'advances');
    await clickButton(app, '+ تسجيل سلفة');
    const form = await app.waitFor('[data-testid=advance-form]');
    const [barberList, , deduction] = await form.findElements(By.css('select'));
    assert.ok(barberList && deduction);
    await barberList.findElement(By.css(`option[value="${barberId}"]`)).click();
    await typeInto(app, '[data-testid=advance-form] input[inputmode=decimal]', '1000');
    await deduction.findElement(By.css('option[value=installments]')).click();
    await typeInto(app, (await form.findElements(By.css('input[inputmode=decimal]')))[1] as WebElement, '3');
    await photograph(app, 'advance-form');
    await clickButton(app, 'تسجيل السلفة');
    await gone(app, '[data-testid=advance-form]');
    await app.driver.wait(async () => (await app.driver.findElements(By.css('[data-installment]'))).length === 3, 20_000);
    const parts = await app.evaluate<string[]>('return [...document.querySelectorAll("[data-installment]")].map((e) => e.innerText);');
    assert.deepEqual(parts.map(amountIn), [333, 333, 334]);
    await waitForAmount(app, '[data-testid=advances-total]', 1_000);
    await photograph(app, 'advances');

    await openPage(app, 'hr');
    await clickCss(app, 'button[data-tab=leaves]');
    await app.waitFor('[data-testid=leaves-panel]');
    await photograph(app, 'leaves');
    await clickCss(app, 'button[data-tab=adjustments]');
    await app.waitFor('[data-testid=adjustments-panel]');
    await photograph(app, 'adjustments');

    await openPage(app, 'hr_reports');
    await clickCss(app, '[data-testid=period-selector] button[data-period=all]');
    await waitForText(app, '[data-testid=hr-aggregate]', /سامر/);
    const cells = await app.evaluate<string[]>(
      'return [...document.querySelectorAll("[data-testid=hr-aggregate] tbody tr td")].map((e) => e.innerText);');
    assert.deepEqual(cells.slice(0, 4).map((cell, i) => (i === 0 ? cell : amountIn(cell))), ['سامر', 6, 0, 1]);
    await photograph(app, 'hr-reports');
  });

  it('draws a long list of advances a window at a time, the total over all of them', async (app) => {
    for (let i = 0; i < 120; i++) {
      const date = `2025-${String(1 + (i % 12)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`;
      await app.insertRow('advances', { id: `long-${i}`, barber_id: barberId, amount: 100, amount_syp: 100, remaining: 100, date });
    }
    await app.driver.navigate().refresh();
    await signIn(app);
    await openPage(app, 'advances');
    await waitForAmount(app, '[data-testid=advances-total]', 1_000 + 120 * 100);
    const drawn = async () => (await app.driver.findElements(By.css('[data-advance]'))).length;
    assert.equal(await drawn(), 50);
    await app.evaluate('document.querySelector("[data-testid=show-more]").scrollIntoView();');
    await photograph(app, 'advances-window');
    for (const expected of [100, 121]) {
      await clickCss(app, '[data-testid=show-more]');
      await app.driver.wait(async () => (await drawn()) === expected, 20_000, `${expected} advances never drawn`);
    }
    await gone(app, '[data-testid=show-more]');
    // The advance recorded today is still the first drawn, ahead of last year's.
    assert.doesNotMatch(String(await (await app.waitFor('[data-advance]')).getAttribute('data-advance')), /^long-/);
  });

  it('draws one barber\'s long records a window at a time, newest first, and counts all of them', async (app) => {
    // 120 late days from the start of 2025 and a penalty on each of the first 60, besides the week recorded above.
    for (let i = 0; i < 120; i++) {
      const date = new Date(Date.UTC(2025, 0, 1) + i * 86_400_000).toISOString().slice(0, 10);
      await app.insertRow('attendance', { id: `long-t${i}`, barber_id: barberId, date, status: 'late' });
      if (i < 60) await app.insertRow('pay_adjustments', { id: `long-p${i}`, barber_id: barberId, kind: 'penalty', amount: 100, date });
    }
    await app.driver.navigate().refresh();
    await signIn(app);
    await openPage(app, 'hr_reports');
    await clickCss(app, '[data-testid=period-selector] button[data-period=all]');
    await waitForText(app, '[data-testid=hr-aggregate]', /سامر/);
    const cells = await app.evaluate<string[]>(
      'return [...document.querySelectorAll("[data-testid=hr-aggregate] tbody tr td")].map((e) => e.innerText);');
    assert.deepEqual([1, 2, 3, 7].map((i) => amountIn(cells[i] ?? '')), [6, 120, 1, 6_000]);

    await clickButton(app, '👤 فردي — حلاق واحد');
    const statuses = (list: string) => app.evaluate<string[]>(
      `return [...document.querySelectorAll("[data-testid=${list}] tbody tr td:nth-child(2)")].map((e) => e.innerText);`);
    for (const [list, windows] of [['hr-attendance', [50, 100, 127]], ['hr-adjustments', [50, 60]]] as const) {
      for (const [i, expected] of windows.entries()) {
        if (i > 0) await clickCss(app, `[data-testid=${list}] [data-testid=show-more]`);
        await app.driver.wait(async () => (await statuses(list)).length === expected, 20_000, `${list}: ${expected} rows never drawn`);
      }
      await gone(app, `[data-testid=${list}] [data-testid=show-more]`);
    }
    const attendance = await statuses('hr-attendance');
    // The week of December 2026 comes first, its last day present, and the first day of 2025 last.
    assert.deepEqual([attendance[0], attendance[3], attendance[126]], ['حاضر', 'غائب', 'متأخر']);
  });

  it('draws the same long records on his statement a window at a time, oldest first', async (app) => {
    await openPage(app, 'barber_statement');
    await clickCss(app, 'button[data-barber="سامر"]');
    await clickCss(app, 'button[data-preset=all]');
    const cells = (list: string, column: number) => app.evaluate<string[]>(
      `return [...document.querySelectorAll("[data-testid=${list}] tbody tr td:nth-child(${column})")].map((e) => e.innerText);`);
    const lines = () => app.evaluate<string[]>(
      'return [...document.querySelectorAll("[data-testid=statement-adjustments] div.flex")].map((e) => e.innerText);');
    for (const [list, windows, drawn] of [
      ['statement-attendance', [20, 40, 60, 80, 100, 120, 127], () => cells('statement-attendance', 1)],
      ['statement-adjustments', [20, 40, 60], lines],
    ] as const) {
      for (const [i, expected] of windows.entries()) {
        if (i > 0) await clickCss(app, `[data-testid=${list}] [data-testid=show-more]`);
        await app.driver.wait(async () => (await drawn()).length === expected, 20_000, `${list}: ${expected} rows never drawn`);
      }
      await gone(app, `[data-testid=${list}] [data-testid=show-more]`);
    }
    // The first day of 2025 comes first, late, and the week of December 2026 last, its absent day among it.
    const days = await cells('statement-attendance', 1);
    const statuses = await cells('statement-attendance', 2);
    assert.deepEqual([days[0], days[126], statuses[0], statuses[123], statuses[126]], ['2025-01-01', week[6], 'متأخر', 'غائب', 'حاضر']);
    assert.match((await lines())[59] ?? '', /2025-03-01 · ⚠️ عقوبة/);
  });
}, { env: printEnv(pdf) });
