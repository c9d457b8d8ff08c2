/*
 * The money screens in the real window: the cash box with its opening
 * balances, the daily closing, expenses, and customer debts and supplier
 * payables. One program run carries the whole story, so every page sees
 * what the ones before it posted; after each step the balance shown must be
 * the sum of the stored rows.
 */
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { type App, answer, describeApp } from '../harness.ts';
import {
  amountIn, atBothSizes, chooseOption, clickButton, dialog, gone, lookAtDialog, openPage, setField, signInFirstRun, textOf, typeInto,
  waitForText,
} from '../pageActions.ts';

let today = '';
const customer = { id: 'c-e2e', name: 'سعيد الحلبي', phone: '0933111222' };

/** The cash box's balance card against the stored rows, which must agree. */
async function balanceMatchesRows(app: App): Promise<number> {
  await openPage(app, 'cash_box');
  const rows = await app.rows('cash_transactions');
  const sum = rows.reduce((total, row) => total + (row.direction === 'in' ? 1 : -1) * Number(row.amount_syp), 0);
  await app.driver.wait(async () => amountIn(await cardValue(app, 'cash-balance')) === sum, 20_000)
    .catch(async () => assert.fail(`the balance reads ${await cardValue(app, 'cash-balance')}, the rows sum to ${sum}`));
  return sum;
}

const cardValue = (app: App, testId: string): Promise<string> => textOf(app, `[data-testid=${testId}] p:last-child`);

/** Pictures at both window sizes, with `focus` scrolled into view when given. */
const screenshots = (app: App, label: string, focus = ''): Promise<string[]> => atBothSizes(app, label, async () => {
  if (focus !== '') await app.evaluate('document.querySelector(arguments[0])?.scrollIntoView({ block: "center" }); return true;', focus);
});

describeApp('the money screens', (it) => {
  it('signs in over a salon with one customer and two visits still open today', async (app) => {
    await signInFirstRun(app, async () => {
      today = await app.evaluate<string>(`
        const d = new Date();
        return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
      await app.insertRow('customers', customer);
      const [service] = await app.rows('services');
      assert.ok(service, 'the first run seeds services');
      for (const [id, status] of [['ap-served', 'arrived'], ['ap-booked', 'booked']] as const) {
        await app.insertRow('appointments', { id, customer_id: 'walk_in', date: today, start_time: '10:00', duration_minutes: 30, status });
      }
      await app.insertRow('appointment_services', { id: 'line-served', appointment_id: 'ap-served', service_id: service.id,
                                                     price_at_time: 8000, commission_rate: 25, commission_amount: 2000 });
    });
    await openPage(app, 'cash_box');
    await waitForText(app, 'main', /لا توجد حركات/);
    await screenshots(app, 'cash-box-empty');
  });

  it('enters the opening balances once: a line it cannot save as typed stops it all, a failing line stops the rest, and the retry saves only that line', async (app) => {
    const line = (n: number): string => `[data-testid=opening-line]:nth-of-type(${n})`;
    const supplier = 'input[placeholder="اسم المورّد / الجهة الدائنة"]';
    await clickButton(app, '🏁 الأرصدة الافتتاحية');
    await setField(app, '[data-testid=opening-cash]', '100000');
    for (let n = 0; n < 5; ++n) await clickButton(app, '+ إضافة بند');
    await setField(app, `${line(1)} ${supplier}`, 'مورّد المناشف');
    await setField(app, `${line(1)} [data-testid=opening-amount]`, '20000');
    await chooseOption(app, `${line(2)} select`, 'دين زبون سابق', true);
    await chooseOption(app, `${line(2)} select:nth-of-type(2)`, customer.name, true);
    await setField(app, `${line(2)} [data-testid=opening-amount]`, '15000');
    // An amount the field refuses, an amount with nobody it is owed to, and a line left as it came.
    await setField(app, `${line(3)} ${supplier}`, 'مورّد العطور');
    await setField(app, `${line(3)} [data-testid=opening-amount]`, '1.5e306');
    await chooseOption(app, `${line(4)} select`, 'سلفة حلاق قائمة', true);
    await setField(app, `${line(4)} [data-testid=opening-amount]`, '3000');
    await clickButton(app, 'حفظ الأرصدة الافتتاحية');
    await waitForText(app, `${dialog} [role=alert]`, 'لم يُحفظ شيء — صحّح البنود المعلَّمة أو أزلها (لكل بند مبلغ صحيح أكبر من صفر، واسم المورّد أو الزبون أو الحلاق): التزام مورّد سابق — مورّد العطور، سلفة حلاق قائمة');
    const marks = await app.evaluate<string[]>(`return [...document.querySelectorAll('[data-testid=opening-line]')]
      .map((li) => [li.dataset.refused ?? '-', ...[...li.querySelectorAll('[aria-invalid=true]')].map((e) => e.tagName)].join(' '));`);
    assert.deepEqual(marks, ['-', '-', 'true INPUT', 'true SELECT', '-']);
    assert.deepEqual([await app.rows('cash_transactions'), await app.rows('payables'), await app.rows('advances')], [[], [], []],
                     'nothing is saved while a line cannot be');
    await lookAtDialog(app, 'opening-balances-refused');
    await clickButton(app, 'إزالة', line(4));
    await clickButton(app, 'إزالة', line(3));
    assert.equal((await app.driver.findElements(By.css('[data-testid=opening-line]'))).length, 3);
    await screenshots(app, 'opening-balances');

    // The customer is gone from storage behind the dialog's back: its debt cannot be saved.
    answer(await app.invoke('delete_row', { collection: 'customers', id: customer.id }));
    await clickButton(app, 'حفظ الأرصدة الافتتاحية');
    await waitForText(app, `${dialog} [role=alert]`, `تعذّر حفظ بعض البنود — تحقّق من المدخلات وحاول مجدداً (تعذّر: دين زبون سابق — ${customer.name})`);
    assert.equal((await app.driver.findElements(By.css('[data-testid=opening-line]'))).length, 2, 'only the failed line and the blank one are left');
    assert.equal(await (await app.waitFor('[data-testid=opening-cash]')).getAttribute('value'), '', 'the saved cash has left the dialog');
    await screenshots(app, 'opening-balances-failed');

    await app.insertRow('customers', customer);
    await clickButton(app, 'حفظ الأرصدة الافتتاحية');
    await gone(app, dialog);

    const cash = await app.rows('cash_transactions');
    assert.deepEqual(cash.map((row) => [row.type, row.amount_syp, row.party_name]), [['opening_cash', 100000, 'رصيد افتتاحي']]);
    assert.deepEqual((await app.rows('payables')).map((row) => [row.party_name, row.amount, row.notes]), [['مورّد المناشف', 20000, 'رصيد افتتاحي']]);
    assert.deepEqual((await app.rows('debts')).map((row) => [row.customer_id, row.amount]), [[customer.id, 15000]]);
    assert.equal(await balanceMatchesRows(app), 100000);
  });

  it('records, edits and deletes a manual movement, and locks an automatic one', async (app) => {
    await clickButton(app, '+ حركة جديدة');
    await chooseOption(app, '[data-testid=cash-type]', 'مسحوبات المالك', true);
    await setField(app, `${dialog} [data-testid=amount]`, '7000');
    await screenshots(app, 'cash-add');
    await clickButton(app, 'تسجيل الحركة');
    await gone(app, dialog);
    assert.equal(await balanceMatchesRows(app), 93000);

    const manual = async () => app.waitFor('[data-testid=cash-row][data-auto=false]:first-child');
    await (await (await manual()).findElement(By.css('button[title="تعديل الحركة"]'))).click();
    await setField(app, `${dialog} [data-testid=amount]`, '9000');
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
    await chooseOption(app, '[data-testid=cash-type]', 'تحصيل دين', true);
    await chooseOption(app, '[data-testid=linked-record]', customer.name, true);
    assert.equal(await (await app.waitFor(`${dialog} [data-testid=amount]`)).getAttribute('value'), '15000');
    await setField(app, `${dialog} [data-testid=amount]`, '5000');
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
    const visits = await app.rows('appointments');
    assert.deepEqual(visits.map((v) => [v.id, v.status, v.date === today]).sort(),
                     [['ap-booked', 'booked', false], ['ap-served', 'completed', true]]);
    const summary = await waitForText(app, '[data-testid=day-summary]', /مكتملة:\s*1/);
    assert.match(summary, /مواعيد:\s*1\b/, 'the postponed visit has left the day');

    await setField(app, '[data-testid=rate-USD] input', '1.5e2');
    await clickButton(app, 'تحديث', '[data-testid=rate-USD]');
    await waitForText(app, 'main [role=alert]', 'أدخل سعر صرف صحيحاً أكبر من صفر');
    await setField(app, '[data-testid=rate-USD] input', '150');
    await clickButton(app, 'تحديث', '[data-testid=rate-USD]');
    await app.driver.wait(async () => amountIn(await (await app.waitFor('[data-testid=rate-USD] [data-testid=current-rate]')).getText()) === 150, 20_000);

    const expected = (await balanceMatchesRows(app));
    await openPage(app, 'closing');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=expected-cash]')).getText()), expected);
    await setField(app, '[data-testid=counted-cash]', String(expected - 5000));
    assert.equal(amountIn(await (await app.waitFor('[data-testid=form-difference]')).getText()), -5000);
    await setField(app, '[data-testid=closing-notes]', 'عدّ المساء');
    await screenshots(app, 'closing-form', '[data-testid=closing-form]');
    // A count the field refuses is not closed as nothing counted.
    await setField(app, '[data-testid=counted-cash]', `${expected}e0`);
    await clickButton(app, 'تأكيد إغلاق اليوم');
    await waitForText(app, 'main [role=alert]', 'أدخل النقد الفعلي في الصندوق مبلغاً صحيحاً');
    assert.deepEqual(await app.rows('daily_closings'), []);
    await screenshots(app, 'closing-refused');
    await setField(app, '[data-testid=counted-cash]', String(expected - 5000));
    await clickButton(app, 'تأكيد إغلاق اليوم');
    await app.waitFor('[data-testid=closed-day]');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=closed-difference]')).getText()), -5000);
    assert.equal((await app.driver.findElements(By.css('[data-testid=stale-warning]'))).length, 0);
    const adjustment = (await app.rows('cash_transactions')).filter((row) => row.ref_type === 'closing');
    assert.deepEqual(adjustment.map((row) => [row.type, row.amount_syp, row.notes]), [['other_out', 5000, `عجز جرد الصندوق عند إغلاق ${today}`]]);
    assert.equal(await balanceMatchesRows(app), expected - 5000, 'the drawer now holds what was counted');

    // Money recorded after the closing makes its figures stale.
    await clickButton(app, '+ حركة جديدة');
    await chooseOption(app, '[data-testid=cash-type]', 'ضخ رأس مال', true);
    await setField(app, `${dialog} [data-testid=amount]`, '1000');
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
    assert.deepEqual((await app.rows('cash_transactions')).filter((row) => row.ref_type === 'closing'), []);
    assert.deepEqual(await app.rows('daily_closings'), []);
    await balanceMatchesRows(app);
  });

  it('records an expense in dollars at the latest rate, keeps its cash row with it, and guards a category in use', async (app) => {
    await openPage(app, 'expenses');
    await waitForText(app, 'main', /لا مصروفات لهذا اليوم/);
    await setField(app, '[data-testid=new-category]', 'مواد تنظيف', true);
    await waitForText(app, '[data-testid=expense-categories]', /مواد تنظيف/);
    assert.equal(await (await app.waitFor('[data-testid=new-category]')).getAttribute('value'), '');

    await clickButton(app, '+ تسجيل مصروف');
    await setField(app, `${dialog} [data-testid=amount]`, '10');
    await chooseOption(app, `${dialog} select`, 'دولار أمريكي', true);
    await chooseOption(app, '[data-testid=expense-category]', 'مواد تنظيف', true);
    await waitForText(app, '[data-testid=syp-equivalent]', /سعر الصرف: 150/);
    await screenshots(app, 'expense-form');
    await clickButton(app, 'تسجيل');
    await gone(app, dialog);
    assert.equal(amountIn(await (await app.waitFor('[data-testid=expenses-total]')).getText()), 1500);
    await screenshots(app, 'expenses');

    await (await app.waitFor('[data-testid=expense-row] button[title=تعديل]')).click();
    await setField(app, `${dialog} [data-testid=amount]`, '20');
    await clickButton(app, 'حفظ التعديلات');
    await gone(app, dialog);
    await app.driver.wait(async () => amountIn(await (await app.waitFor('[data-testid=expenses-total]')).getText()) === 3000, 20_000);
    const posted = (await app.rows('cash_transactions')).filter((row) => row.ref_type === 'expense');
    assert.deepEqual(posted.map((row) => [row.type, row.amount, row.currency, row.amount_syp, row.notes]),
                     [['expense_payment', 20, 'USD', 3000, 'مصروف — مواد تنظيف']]);
    await balanceMatchesRows(app);

    await openPage(app, 'expenses');
    const chip = async () => {
      for (const candidate of await app.driver.findElements(By.css('[data-testid=category-chip]'))) {
        if ((await candidate.getText()).includes('مواد تنظيف')) return candidate;
      }
      return assert.fail('no chip of the new category');
    };
    await (await (await chip()).findElement(By.css('button[title=حذف]'))).click();
    await waitForText(app, `${dialog} p`, 'التصنيف «مواد تنظيف» مرتبط بـ 1 مصروف، لذلك لا يمكن حذفه حفاظاً على سلامة السجلات. يمكنك إعادة تسميته فقط إن أردت.');
    await clickButton(app, 'إغلاق');
    await gone(app, dialog);

    await (await app.waitFor('[data-testid=expense-row] button[title=حذف]')).click();
    await clickButton(app, 'نعم، احذف');
    await gone(app, dialog);
    await waitForText(app, 'main', /لا مصروفات لهذا اليوم/);
    assert.deepEqual((await app.rows('cash_transactions')).filter((row) => row.ref_type === 'expense'), []);
    await (await (await chip()).findElement(By.css('button[title=حذف]'))).click();
    await clickButton(app, 'نعم، احذف');
    await gone(app, dialog);
    assert.equal((await app.rows('expense_categories')).some((row) => row.name === 'مواد تنظيف'), false);
    await balanceMatchesRows(app);
  });

  it('shows the barber commission still held in a debt from a checkout', async (app) => {
    // Rows put in behind the store's back show after signing in afresh.
    await clickButton(app, 'خروج');
    await signInFirstRun(app, async () => {
      await app.insertRow('barbers', { id: 'b-e2e', name: 'سامر', is_active: 1 });
      await app.insertRow('debts', { id: 'debt-shares', customer_id: customer.id, amount: 1000, currency: 'SYP', exchange_rate: 1,
                                      amount_syp: 1000, paid_amount: 250, status: 'open', date: today,
                                      barber_shares: JSON.stringify([{ barber_id: 'b-e2e', amount: 300 }]) });
    });
    await openPage(app, 'debts');
    await waitForText(app, '[data-testid=record][data-id=debt-shares]', /عمولة حلاق معلّقة: ٢٢٥ ل\.س \(سامر\) — تُسترد عند السداد/);
  });

  it('takes a dollar debt in two payments at two rates, with each exchange difference shown and both rows in the cash box', async (app) => {
    await openPage(app, 'debts');
    await clickButton(app, '+ تسجيل دين');
    await setField(app, '[data-testid=customer-search]', '0933111');
    await clickButton(app, `${customer.name}${customer.phone}`, '[data-testid=customer-results]');
    await waitForText(app, '[data-testid=picked-customer]', customer.name);
    await setField(app, `${dialog} [data-testid=amount]`, '100');
    await chooseOption(app, `${dialog} select`, 'دولار أمريكي', true);
    await screenshots(app, 'debt-add');
    await clickButton(app, 'تسجيل');
    await gone(app, dialog);
    const debtId = String((await app.rows('debts')).find((row) => row.currency === 'USD')?.id);

    const pay = async (amount: string, rate: string, inPounds: number, difference: RegExp) => {
      await clickButton(app, 'سداد', `[data-testid=record][data-id="${debtId}"]`);
      await setField(app, '[data-testid=pay-amount]', amount);
      await setField(app, '[data-testid=pay-rate]', rate);
      assert.equal(amountIn(await (await app.waitFor('[data-testid=pay-in-pounds]')).getText()), inPounds);
      await waitForText(app, '[data-testid=pay-exchange-diff]', difference);
    };
    await pay('40', '160', 6400, /^فرق أسعار الصرف: \+.*٤٠٠ ل\.س \(ربح\)$/);
    await screenshots(app, 'debt-pay');
    // A double click posts the payment once.
    await app.evaluate(`
      const confirm = [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'تأكيد السداد');
      confirm.click();
      confirm.click();
      return true;`);
    await gone(app, dialog);
    await waitForText(app, `[data-testid=record][data-id="${debtId}"] [data-testid=record-remainder]`, /\(٦٠ \$\)/);

    await clickButton(app, 'سداد', `[data-testid=record][data-id="${debtId}"]`);
    await setField(app, '[data-testid=pay-amount]', '999');
    assert.equal(await (await app.waitFor('[data-testid=pay-amount]')).getAttribute('value'), '60', 'a payment is cut back to the remainder');
    await clickButton(app, '✕');
    await pay('60', '140', 8400, /^فرق أسعار الصرف: .*٦٠٠ ل\.س \(خسارة\)$/);
    await clickButton(app, 'تأكيد السداد');
    await gone(app, dialog);

    const [debt] = (await app.rows('debts')).filter((row) => row.id === debtId);
    assert.deepEqual([debt?.status, debt?.paid_amount, debt?.exchange_diff_syp], ['paid', 100, 400 - 600]);
    await clickButton(app, 'المسددة');
    await app.waitFor(`[data-testid=record][data-id="${debtId}"]`);
    await screenshots(app, 'debts');

    // What was paid cannot be edited away.
    await (await app.waitFor(`[data-testid=record][data-id="${debtId}"] button[title^="تعديل"]`)).click();
    await setField(app, `${dialog} [data-testid=amount]`, '50');
    await clickButton(app, 'حفظ التعديلات');
    await waitForText(app, `${dialog} [role=alert]`, /^لا يمكن خفض المبلغ دون ما دُفع فعلاً \(.+\)$/);
    await screenshots(app, 'debt-edit');
    await clickButton(app, 'إلغاء');

    const collections = (await app.rows('cash_transactions')).filter((row) => row.ref_id === debtId);
    assert.deepEqual(collections.map((row) => [row.type, row.amount, row.exchange_rate, row.amount_syp]).sort(),
                     [['debt_collection', 40, 160, 6400], ['debt_collection', 60, 140, 8400]]);
    await balanceMatchesRows(app);
    for (const id of collections.map((row) => String(row.id))) {
      const row = await app.waitFor(`[data-testid=cash-row][data-id="${id}"]`);
      assert.equal(await row.getAttribute('data-auto'), 'true');
      assert.equal((await row.findElements(By.css('button'))).length, 0, 'a collection is changed only through its debt');
    }
  });

  it('pays a dollar payable at a higher rate than recorded: a loss', async (app) => {
    await openPage(app, 'payables');
    await clickButton(app, '+ تسجيل التزام');
    await setField(app, '[data-testid=payable-party]', 'مستودع العطور');
    await setField(app, `${dialog} [data-testid=amount]`, '10');
    await chooseOption(app, `${dialog} select`, 'دولار أمريكي', true);
    await setField(app, '[data-testid=due-date] input', '31/12/2026');
    await screenshots(app, 'payable-add');
    await clickButton(app, 'تسجيل');
    await gone(app, dialog);
    const payableId = String((await app.rows('payables')).find((row) => row.party_name === 'مستودع العطور')?.id);

    // The dashboard's open payable opens its edit on this page, with the filter back on the open ones.
    await clickButton(app, 'الكل');
    await openPage(app, 'dashboard');
    await clickButton(app, 'مستودع العطور', '[data-testid=open-payables]');
    await app.waitFor('main [data-page=payables]');
    await app.waitFor('[role=dialog][aria-label="تعديل التزام"]');
    assert.equal(await (await app.waitFor('[data-testid=payable-party]')).getAttribute('value'), 'مستودع العطور');
    await waitForText(app, 'main [aria-pressed=true]', 'المفتوحة');
    await clickButton(app, '✕');
    await gone(app, dialog);

    await clickButton(app, 'سداد', `[data-testid=record][data-id="${payableId}"]`);
    await setField(app, '[data-testid=pay-rate]', '160');
    assert.equal(amountIn(await (await app.waitFor('[data-testid=pay-in-pounds]')).getText()), 1600);
    await waitForText(app, '[data-testid=pay-exchange-diff]', /^فرق أسعار الصرف: .*١٠٠ ل\.س \(خسارة\)$/);
    await screenshots(app, 'payable-pay');
    await clickButton(app, 'تأكيد السداد');
    await gone(app, dialog);
    const [payable] = (await app.rows('payables')).filter((row) => row.id === payableId);
    assert.deepEqual([payable?.status, payable?.exchange_diff_syp], ['paid', -100]);
    await clickButton(app, 'الكل');
    await waitForText(app, `[data-testid=record][data-id="${payableId}"]`, /· استحقاق 2026-12-31/);
    await screenshots(app, 'payables');

    // Emptying the due date in the edit clears it.
    await (await app.waitFor(`[data-testid=record][data-id="${payableId}"] button[title^="تعديل"]`)).click();
    await setField(app, '[data-testid=due-date] input', '');
    await screenshots(app, 'payable-edit');
    await clickButton(app, 'حفظ التعديلات');
    await gone(app, dialog);
    assert.equal((await app.rows('payables')).find((row) => row.id === payableId)?.due_date, null);
    const [payment] = (await app.rows('cash_transactions')).filter((row) => row.ref_id === payableId);
    assert.deepEqual([payment?.type, payment?.amount_syp, payment?.notes], ['supplier_payment', 1600, 'دفعة التزام — مستودع العطور']);
    await balanceMatchesRows(app);
  });

  it('stores a movement typed in Arabic-Indic digits, copied amount and date, as typed', async (app) => {
    await openPage(app, 'cash_box');
    await clickButton(app, '+ حركة جديدة');
    await chooseOption(app, '[data-testid=cash-type]', 'مسحوبات المالك', true);
    await typeInto(app, `${dialog} [data-testid=amount]`, '١٢٬٥٠٠');
    await typeInto(app, `${dialog} input[placeholder="31/12/2026"]`, '١٥/١٢/٢٠٢٦');
    await clickButton(app, 'تسجيل الحركة');
    await gone(app, dialog);
    const typed = (await app.rows('cash_transactions')).filter((row) => row.type === 'owner_withdrawal');
    assert.deepEqual(typed.map((row) => [row.amount, row.amount_syp, row.date]), [[12500, 12500, '2026-12-15']]);
    await balanceMatchesRows(app);
  });
});

describeApp('the cash box on a long history', (it) => {
  // 300 rows, one a day going back from 2025-12-31, in and out by turns: the newest row is `long-0`.
  const history = Array.from({ length: 300 }, (_, k) => {
    const date = new Date(Date.UTC(2025, 11, 31) - k * 86_400_000).toISOString().slice(0, 10);
    const incoming = k % 2 === 0;
    return {
      id: `long-${k}`, type: incoming ? 'other_in' : 'owner_withdrawal', direction: incoming ? 'in' : 'out',
      amount: 1000 + k, currency: 'SYP', exchange_rate: 1, amount_syp: 1000 + k, date, created_at: `${date}T10:00:00.000Z`,
    };
  });
  const shownIds = async (app: App): Promise<string[]> =>
    app.evaluate<string[]>('return [...document.querySelectorAll("[data-testid=cash-row]")].map((row) => row.dataset.id);');

  it('shows the newest rows with the balance of all of them, and the next ones on «عرض المزيد»', async (app) => {
    await signInFirstRun(app, async () => {
      answer(await app.invoke('bulk_insert', { collection: 'cash_transactions', json: JSON.stringify(history) }));
    });
    await openPage(app, 'cash_box');
    const sum = (await app.rows('cash_transactions'))
      .reduce((total, row) => total + (row.direction === 'in' ? 1 : -1) * Number(row.amount_syp), 0);
    await app.driver.wait(async () => amountIn(await cardValue(app, 'cash-balance')) === sum, 20_000);
    assert.equal(sum, history.reduce((total, row) => total + (row.direction === 'in' ? 1 : -1) * row.amount_syp, 0));
    assert.equal(amountIn(await cardValue(app, 'cash-in')), history.filter((row) => row.direction === 'in').reduce((t, row) => t + row.amount_syp, 0));

    const ids = history.map((row) => row.id);
    await app.driver.wait(async () => (await shownIds(app)).length === 100, 20_000);
    assert.deepEqual(await shownIds(app), ids.slice(0, 100));
    await screenshots(app, 'cash-box-long', '[data-testid=show-more]');
    for (const shown of [200, 300]) {
      await clickButton(app, 'عرض المزيد');
      await app.driver.wait(async () => (await shownIds(app)).length === shown, 20_000);
      assert.deepEqual(await shownIds(app), ids.slice(0, shown));
    }
    await gone(app, '[data-testid=show-more]');

    // The type filter reads its own rows, a window again.
    await clickButton(app, '🏧 مسحوبات المالك', 'main [role=group]');
    await app.driver.wait(async () => (await shownIds(app)).length === 100, 20_000);
    assert.deepEqual(await shownIds(app), ids.filter((_, k) => k % 2 === 1).slice(0, 100));
  });
});
