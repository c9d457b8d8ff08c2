/*
 * The money screens in the real window: the cash box with its opening
 * balances, the daily closing, expenses, and customer debts and supplier
 * payables. One program run carries the whole story, so every page sees
 * what the ones before it posted; after each step the balance shown must be
 * the sum of the stored rows.
 */
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { type App, describeApp } from '../harness.ts';
import {
  amountIn,
  answer,
  choose,
  clickButton,
  dialog,
  gone,
  insertRow,
  openPage,
  reloadAndSignIn,
  rowsOf,
  screenshots,
  typeInto,
  waitForText,
} from '../moneyScreens.ts';

let today = '';
const customer = { id: 'c-e2e', name: 'سعيد الحلبي', phone: '0933111222' };

/** The cash box's balance card against the stored rows, which must agree. */
async function balanceMatchesRows(app: App): Promise<number> {
  await openPage(app, 'cash_box');
  const rows = await rowsOf(app, 'cash_transactions');
  const sum = rows.reduce((total, row) => total + (row.direction === 'in' ? 1 : -1) * Number(row.amount_syp), 0);
  await app.driver.wait(async () => amountIn(await cardValue(app, 'cash-balance')) === sum, 20_000)
    .catch(async () => assert.fail(`the balance reads ${await cardValue(app, 'cash-balance')}, the rows sum to ${sum}`));
  return sum;
}

const cardValue = (app: App, testId: string): Promise<string> =>
  app.driver.executeScript<string>(`return document.querySelector('[data-testid=${testId}] p:last-child')?.innerText ?? '';`);

describeApp('the money screens', (it) => {
  it('signs in over a salon with one customer and two visits still open today', async (app) => {
    await app.waitFor('[data-testid=keypad]', 60_000);
    today = await app.evaluate<string>(`
      const d = new Date();
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
    await insertRow(app, 'customers', customer);
    const [service] = await rowsOf(app, 'services');
    assert.ok(service, 'the first run seeds services');
    for (const [id, status] of [['ap-served', 'arrived'], ['ap-booked', 'booked']] as const) {
      await insertRow(app, 'appointments', { id, customer_id: 'walk_in', date: today, start_time: '10:00', duration_minutes: 30, status });
    }
    await insertRow(app, 'appointment_services', { id: 'line-served', appointment_id: 'ap-served', service_id: service.id,
                                                   price_at_time: 8000, commission_rate: 25, commission_amount: 2000 });
    await reloadAndSignIn(app);
    await openPage(app, 'cash_box');
    await waitForText(app, 'main', /لا توجد حركات/);
    await screenshots(app, 'cash-box-empty');
  });

  it('enters the opening balances once: a failing line stops the save, and the retry saves only that line', async (app) => {
    await clickButton(app, '🏁 الأرصدة الافتتاحية');
    await typeInto(app, '[data-testid=opening-cash]', '100000');
    await clickButton(app, '+ إضافة بند');
    await clickButton(app, '+ إضافة بند');
    const lines = await app.driver.findElements(By.css('[data-testid=opening-line]'));
    assert.equal(lines.length, 2);
    await lines[0]!.findElement(By.css('input:not([type=number])')).sendKeys('مورّد المناشف');
    await lines[0]!.findElement(By.css('input[type=number]')).sendKeys('20000');
    await choose(app, '[data-testid=opening-line]:nth-of-type(2) select', 'دين زبون سابق');
    await choose(app, '[data-testid=opening-line]:nth-of-type(2) select:nth-of-type(2)', customer.name);
    await (await app.waitFor('[data-testid=opening-line]:nth-of-type(2) input[type=number]')).sendKeys('15000');
    await screenshots(app, 'opening-balances');

    // The customer is gone from storage behind the dialog's back: its debt cannot be saved.
    answer(await app.invoke('delete_row', { collection: 'customers', id: customer.id }));
    await clickButton(app, 'حفظ الأرصدة الافتتاحية');
    await waitForText(app, `${dialog} [role=alert]`, `تعذّر حفظ بعض البنود — تحقّق من المدخلات وحاول مجدداً (تعذّر: دين زبون سابق — ${customer.name})`);
    assert.equal((await app.driver.findElements(By.css('[data-testid=opening-line]'))).length, 1, 'only the failed line is left');
    assert.equal(await (await app.waitFor('[data-testid=opening-cash]')).getAttribute('value'), '', 'the saved cash has left the dialog');
    await screenshots(app, 'opening-balances-failed');

    await insertRow(app, 'customers', customer);
    await clickButton(app, 'حفظ الأرصدة الافتتاحية');
    await gone(app, dialog);

    const cash = await rowsOf(app, 'cash_transactions');
    assert.deepEqual(cash.map((row) => [row.type, row.amount_syp, row.party_name]), [['opening_cash', 100000, 'رصيد افتتاحي']]);
    assert.deepEqual((await rowsOf(app, 'payables')).map((row) => [row.party_name, row.amount, row.notes]), [['مورّد المناشف', 20000, 'رصيد افتتاحي']]);
    assert.deepEqual((await rowsOf(app, 'debts')).map((row) => [row.customer_id, row.amount]), [[customer.id, 15000]]);
    assert.equal(await balanceMatchesRows(app), 100000);
  });

  it('records, edits and deletes a manual movement, and locks an automatic one', async (app) => {
    await clickButton(app, '+ حركة جديدة');
    await choose(app, '[data-testid=cash-type]', 'مسحوبات المالك');
    await typeInto(app, `${dialog} [data-testid=amount]`, '7000');
    await screenshots(app, 'cash-add');
    await clickButton(app, 'تسجيل الحركة');
    await gone(app, dialog);
    assert.equal(await balanceMatchesRows(app), 93000);

    const manual = async () => app.waitFor('[data-testid=cash-row][data-auto=false]:first-child');
    await (await (await manual()).findElement(By.css('button[title="تعديل الحركة"]'))).click();
    await typeInto(app, `${dialog} [data-testid=amount]`, '9000');
    await screenshots(app, 'cash-edit');
    await clickButton(app, 'حفظ التعديلات');
    await gone(app, dialog);
    assert.equal(await balanceMatchesRows(app), 91000);

    await (await (await manual()).findElement(By.css('button[title="حذف الحركة"]'))).click();
    await waitForText(app, `${dialog} p`, /هل أنت متأكد من حذف حركة «مسحوبات المالك» بمبلغ .+؟ لا يمكن التراجع\./);
    await clickButton(app, 'نعم، احذف');
    await gone(app, dialog);
    assert.equal(await balanceMatchesRows(app), 100000);

    // A debt collected from the cash box posts an automatic row, which offers no edit or delete.
    await clickButton(app, '+ حركة جديدة');
    await choose(app, '[data-testid=cash-type]', 'تحصيل دين');
    await choose(app, '[data-testid=linked-record]', customer.name);
    assert.equal(await (await app.waitFor(`${dialog} [data-testid=amount]`)).getAttribute('value'), '15000');
    await typeInto(app, `${dialog} [data-testid=amount]`, '5000');
    await clickButton(app, 'تسجيل الحركة');
    await gone(app, dialog);
    assert.equal(await balanceMatchesRows(app), 105000);
    const automatic = await app.waitFor('[data-testid=cash-row][data-auto=true]');
    assert.equal((await automatic.findElements(By.css('button'))).length, 0);
    assert.equal(await (await automatic.findElement(By.css('[data-testid=cash-row-lock]'))).getText(), '🔒');
    await screenshots(app, 'cash-box');
  });

  it('closes the day short with its adjustment row, warns once money came after it, and reopens it', async (app) => {
    await openPage(app, 'closing');
    await waitForText(app, '[data-testid=open-visits] h2', '⚠️ مواعيد مفتوحة (2)');
    await screenshots(app, 'closing-open');
    await clickButton(app, '⚡ إغلاق المنفَّذة وقبضها نقداً (1)');
    await waitForText(app, '[data-testid=open-visits] h2', '⚠️ مواعيد مفتوحة (1)');
    await clickButton(app, '⏭️ ترحيل الكل إلى الغد');
    await gone(app, '[data-testid=open-visits]');
    const visits = await rowsOf(app, 'appointments');
    assert.deepEqual(visits.map((v) => [v.id, v.status, v.date === today]).sort(),
                     [['ap-booked', 'booked', false], ['ap-served', 'completed', true]]);
    const summary = await waitForText(app, '[data-testid=day-summary]', /مكتملة:\s*1/);
    assert.match(summary, /مواعيد:\s*1\b/, 'the postponed visit has left the day');

    await typeInto(app, '[data-testid=rate-USD] input', '150');
    await clickButton(app, 'تحديث', '[data-testid=rate-USD]');
    await app.driver.wait(async () => amountIn(await (await app.waitFor('[data-testid=rate-USD] [data-testid=current-rate]')).getText()) === 150, 20_000);

    const expected = (await balanceMatchesRows(app));
    await openPage(app, 'closing');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=expected-cash]')).getText()), expected);
    await typeInto(app, '[data-testid=counted-cash]', String(expected - 5000));
    assert.equal(amountIn(await (await app.waitFor('[data-testid=form-difference]')).getText()), -5000);
    await typeInto(app, '[data-testid=closing-notes]', 'عدّ المساء');
    await screenshots(app, 'closing-form', '[data-testid=closing-form]');
    await clickButton(app, 'تأكيد إغلاق اليوم');
    await app.waitFor('[data-testid=closed-day]');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=closed-difference]')).getText()), -5000);
    assert.equal((await app.driver.findElements(By.css('[data-testid=stale-warning]'))).length, 0);
    const adjustment = (await rowsOf(app, 'cash_transactions')).filter((row) => row.ref_type === 'closing');
    assert.deepEqual(adjustment.map((row) => [row.type, row.amount_syp, row.notes]), [['other_out', 5000, `عجز جرد الصندوق عند إغلاق ${today}`]]);
    assert.equal(await balanceMatchesRows(app), expected - 5000, 'the drawer now holds what was counted');

    // Money recorded after the closing makes its figures stale.
    await clickButton(app, '+ حركة جديدة');
    await choose(app, '[data-testid=cash-type]', 'ضخ رأس مال');
    await typeInto(app, `${dialog} [data-testid=amount]`, '1000');
    await clickButton(app, 'تسجيل الحركة');
    await gone(app, dialog);
    await openPage(app, 'closing');
    await app.waitFor('[data-testid=stale-warning]');
    await screenshots(app, 'closing-stale', '[data-testid=stale-warning]');

    await clickButton(app, '🔓 إعادة فتح اليوم');
    await screenshots(app, 'closing-reopen');
    await clickButton(app, 'نعم، أعد فتح اليوم');
    await gone(app, dialog);
    await app.waitFor('[data-testid=closing-form]');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=expected-cash]')).getText()), expected + 1000);
    assert.deepEqual((await rowsOf(app, 'cash_transactions')).filter((row) => row.ref_type === 'closing'), []);
    assert.deepEqual(await rowsOf(app, 'daily_closings'), []);
    await balanceMatchesRows(app);
  });
});
