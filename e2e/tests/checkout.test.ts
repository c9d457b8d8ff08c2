/*
 * Booking and checkout in the real window over the real host: a booking
 * refused for the barber's time writes nothing and says so in sight; a
 * customer found among more namesakes than the picker draws is booked; a
 * quick service paid in dollars shows and stores the same tip and prints it
 * on the receipt; a checkout short of the due leaves a debt with each
 * barber's share, and an amount paid that cannot be read is refused; a
 * correction that would undo money already collected is refused; the
 * barber picker opens in sight; what the cashier chose holds against
 * answers that arrive after it.
 *
 * The booking goes through the header's button. The quick service and the
 * checkout are shown by a small mount of the interface's own dialogs over
 * their own store, bundled from the source, since the page that offers
 * them in the program is a separate screen.
 */
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { By } from 'selenium-webdriver';
import { type App, describeApp } from '../harness.ts';
import { atBothSizes, chooseOption, clickButton, gone, lookAtDialog, pinConfig, signIn, typeInto, waitForText } from '../pageActions.ts';
import { printedDocument, printEnv } from '../printed.ts';

const pdf = join(mkdtempSync(join(tmpdir(), 'kavelo-receipt-')), 'receipt.pdf');
const uiSource = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', 'ui', 'src');

const mountSource = `
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { useAppStore } from './store/index.ts';
import { CheckoutDialog } from './appointments/CheckoutDialog.tsx';
import { QuickServiceDialog } from './appointments/QuickServiceDialog.tsx';
import { EditAppointmentDialog } from './appointments/EditAppointmentDialog.tsx';
const root = createRoot(document.body.appendChild(document.createElement('div')));
const close = () => root.render(null);
const stored = (id) => useAppStore.getState().appointments.find((row) => row.id === id);
const checkout = (appointment, correction) =>
  root.render(createElement(CheckoutDialog, { key: String(Math.random()), appointment, correction, onClose: close }));
window.visitDialogs = {
  store: useAppStore,
  async start(pin) {
    await useAppStore.getState().init();
    return useAppStore.getState().login(pin);
  },
  quickService: () => root.render(createElement(QuickServiceDialog, { onClose: close, onCreated: (row) => checkout(row, false) })),
  checkout: (id, correction) => checkout(stored(id), correction),
  edit: (id) => root.render(createElement(EditAppointmentDialog, { appointment: stored(id), onClose: close })),
};`;

async function mountDialogs(app: App): Promise<void> {
  const bundled = await build({
    stdin: { contents: mountSource, resolveDir: uiSource, loader: 'js' },
    bundle: true, write: false, format: 'iife', platform: 'browser', jsx: 'automatic',
    loader: { '.png': 'dataurl' }, logLevel: 'error',
  });
  await app.evaluate(bundled.outputFiles[0]?.text ?? '');
  assert.equal(await app.evaluate(`return await window.visitDialogs.start(arguments[0]);`, pinConfig.defaultPin), true);
}

let today = '';

async function visit(app: App, id: string, start: string, status: string, lines: Array<[string, string, number, number]>) {
  await app.insertRow('appointments', {
    id, customer_id: 'c1', barber_id: 'b1', date: today, start_time: start, duration_minutes: 30, status, source: 'phone',
    notes: 'يفضّل المقص', total_amount: 0, discount: 0, final_amount: 0,
  });
  for (const [service, barber, price, rate] of lines) {
    await app.insertRow('appointment_services', {
      id: `${id}-${service}`, appointment_id: id, service_id: service, barber_id: barber, price_at_time: price,
      commission_rate: rate, commission_amount: (price * rate) / 100,
    });
  }
}

async function chooseService(app: App, name: string): Promise<void> {
  await (await app.waitFor('[data-testid=service-chooser]'))
    .findElement(By.xpath(`.//button[div[1][normalize-space(.)='${name}']]`)).click();
}

/** Hour and minute of the edit dialog's time, in the morning. */
async function setTime(app: App, hour: string, minute: string): Promise<void> {
  await chooseOption(app, '[data-testid=edit-appointment] select[aria-label="الساعة"]', hour);
  await chooseOption(app, '[data-testid=edit-appointment] select[aria-label="الدقيقة"]', minute);
}

/**
 * The open dialog scrolled back to its top, as it stands when a user has
 * just filled its first fields.
 */
async function scrollDialogToTop(app: App): Promise<void> {
  await app.evaluate('[...document.querySelectorAll("[role=dialog]")].pop().scrollTop = 0; return true;');
}

/** Presses a button of the dialog's foot where it stands, without scrolling anything to it. */
async function pressInPlace(app: App, label: string): Promise<void> {
  await app.driver.findElement(By.xpath(`//*[@role='dialog']//button[normalize-space(.)='${label}']`)).click();
}

/** Waits until what the element shows lies whole in the visible part of its dialog, above the button row held at its foot. */
async function waitInSightOfDialog(app: App, css: string, what: string): Promise<void> {
  await app.driver.wait(async () => app.evaluate<boolean>(`
    const element = document.querySelector(arguments[0]);
    const panel = element.closest('[role=dialog]');
    const foot = [...panel.querySelectorAll('*')].find((e) => getComputedStyle(e).position === 'sticky');
    const seen = panel.getBoundingClientRect();
    const bottom = Math.min(innerHeight, foot ? foot.getBoundingClientRect().top : seen.bottom);
    const shown = document.createRange();
    shown.selectNodeContents(element);
    const box = shown.getBoundingClientRect();
    return box.top >= Math.max(0, seen.top) && box.bottom <= bottom;`, css), 10_000, `${what} stays out of sight`);
}

/** Each row under `css` as its parts' texts joined by a space. */
const linesOf = (app: App, css: string): Promise<string[]> =>
  app.evaluate<string[]>(`return [...document.querySelectorAll(arguments[0] + ' > div')]
    .map((row) => [...row.children].map((part) => part.textContent.trim()).join(' '));`, css);

describeApp('booking and checkout', (it) => {
  it('signs in on a small salon made for the test', async (app) => {
    await signIn(app);
    today = await app.evaluate<string>(`
      const d = new Date();
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
    for (const [id, name, rate] of [['b1', 'أحمد', 50], ['b2', 'خالد', 40]] as const) {
      await app.insertRow('barbers', { id, name, commission_rate: rate, is_active: 1, pay_model: 'commission' });
    }
    for (const [id, name, price, minutes] of [['cut', 'قص', 1000, 30], ['beard', 'لحية', 500, 20]] as const) {
      await app.insertRow('services', { id, name, price, duration_minutes: minutes, currency: 'SYP', is_active: 1 });
    }
    await app.insertRow('customers', { id: 'c1', name: 'سامر', phone: '0933111222', visit_count: 0, total_paid: 0 });
    // More namesakes than the customer picker draws.
    for (let n = 1; n <= 23; ++n) {
      await app.insertRow('customers', { id: `n${n}`, name: `نادر ${n}`, phone: `09440000${String(n).padStart(2, '0')}`, visit_count: 0, total_paid: 0 });
    }
    await visit(app, 'booked-10', '10:00', 'booked', [['cut', 'b1', 1000, 50]]);
    await visit(app, 'booked-11', '11:00', 'confirmed', [['beard', 'b1', 500, 50]]);
    await visit(app, 'served-12', '12:00', 'in_progress', [['cut', 'b1', 1000, 50], ['beard', 'b2', 500, 40]]);
    // The store reads the new rows on its next start.
    await app.driver.navigate().refresh();
    await signIn(app);
  });

  it('refuses a booking on the barber\'s taken time with the exact text and writes nothing', async (app) => {
    await clickButton(app, '+ حجز جديد');
    await app.waitFor('[data-testid=new-booking]');
    await lookAtDialog(app, 'new-booking');

    // A new customer in the middle of the booking, warned about a phone another customer has.
    await clickButton(app, 'تغيير');
    await clickButton(app, '+ زبون جديد');
    await app.waitFor('[data-testid=customer-form]');
    await typeInto(app, '#customer-name', 'ليلى');
    await typeInto(app, '#customer-phone', '0933111222');
    await waitForText(app, '[data-testid=customer-form] p.text-amber-700', 'تنبيه: يوجد زبون بهذا الرقم (سامر)');
    await lookAtDialog(app, 'customer-form');
    await clickButton(app, 'إضافة');
    await app.waitFor('[data-testid=customer-picker]');
    await typeInto(app, '[data-testid=customer-picker] input', 'ليلى');
    await clickButton(app, 'ليلى0933111222', '[data-testid=customer-picker]');
    await waitForText(app, '[data-testid=chosen-customer] span', 'ليلى');

    await chooseOption(app, '#booking-barber', 'أحمد');
    await chooseService(app, 'قص');
    await waitForText(app, '[data-testid=booking-summary]', /الإجمالي المتوقع:\s*١٬٠٠٠ ل.س/);
    const before = (await app.rows('appointments', { date: today })).length;
    const conflict = '[data-testid=new-booking] [role=alert]';
    await atBothSizes(app, 'booking-conflict', async (width, height) => {
      await scrollDialogToTop(app);
      await pressInPlace(app, 'تأكيد الحجز');
      await waitForText(app, conflict, 'تعارض في المواعيد! هذا الحلاق لديه حجز في هذا الوقت.');
      await waitInSightOfDialog(app, conflict, `the conflict at ${width} x ${height}`);
    });
    assert.equal((await app.rows('appointments', { date: today })).length, before);
    assert.equal((await app.rows('customers', { name: 'ليلى' })).length, 1);
    await clickButton(app, 'إلغاء', '[data-testid=new-booking]');
    await gone(app, '[data-testid=new-booking]');
  });

  it('draws the first twenty namesakes with a line asking for more, and books the one typed in full', async (app) => {
    await clickButton(app, '+ حجز جديد');
    await clickButton(app, 'تغيير', '[data-testid=new-booking]');
    const search = await app.waitFor('[data-testid=customer-picker] input');
    await typeInto(app, search, 'نادر');
    await waitForText(app, '[data-testid=picker-more]', 'عدد الزبائن الآخرين: 3 — اكتب الاسم أو الهاتف لتضييق القائمة');
    const drawn = (): Promise<string[]> =>
      app.evaluate<string[]>(`return [...document.querySelectorAll('[data-testid=customer-picker] li')].map((row) => row.textContent);`);
    assert.deepEqual(await drawn(), Array.from({ length: 20 }, (_, k) => `نادر ${k + 1}09440000${String(k + 1).padStart(2, '0')}`));
    await lookAtDialog(app, 'customer-picker-more');

    await search.sendKeys(' 17');
    await gone(app, '[data-testid=picker-more]');
    assert.deepEqual(await drawn(), ['نادر 170944000017']);
    await clickButton(app, 'نادر 170944000017', '[data-testid=customer-picker]');
    await waitForText(app, '[data-testid=chosen-customer] span', 'نادر 17');
    await chooseService(app, 'قص');
    await clickButton(app, 'تأكيد الحجز');
    await gone(app, '[data-testid=new-booking]');
    assert.deepEqual((await app.rows('appointments', { customer_id: 'n17' })).map((row) => row['date']), [today]);
  });

  it('records a quick service, pays it in dollars rounded up and shows the same tip on the receipt', async (app) => {
    await mountDialogs(app);
    await app.evaluate('window.visitDialogs.quickService();');
    await app.waitFor('[data-testid=quick-service]');
    await chooseService(app, 'قص');
    await chooseOption(app, '#quick-barber', 'أحمد');
    await lookAtDialog(app, 'quick-service');
    await clickButton(app, '⚡ تسجيل والمتابعة إلى القبض');

    await app.waitFor('[data-testid=checkout]');
    await chooseOption(app, '#checkout-currency', 'دولار أمريكي');
    await waitForText(app, '[data-testid=checkout-rate]', 'سعر الصرف: 1 USD = ١٣٠ ل.س · المطلوب: ١٬٠٠٠ ل.س (٨ $)');
    // Eight dollars cover 1,000 pounds as 1,040: the 40 over is the tip, shown before it is stored.
    await waitForText(app, '[data-testid=checkout-tip]', '💚 إكرامية (تدخل الصندوق وتُوزَّع عليها عمولة الحلاقين): ٤٠ ل.س');
    assert.equal(await app.evaluate('return document.querySelector("#checkout-carry") === null;'), true,
                 'the walk-in customer has no field to carry credit');
    await lookAtDialog(app, 'checkout-usd');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');

    await app.waitFor('[data-testid=receipt]');
    assert.deepEqual(await linesOf(app, '[data-testid=receipt-sums]'), [
      'الإجمالي: ١٬٠٠٠ ل.س', 'المستحق: ١٬٠٠٠ ل.س', 'المدفوع نقداً: ١٬٠٤٠ ل.س', 'منها إكرامية: + ٤٠ ل.س',
    ]);
    assert.deepEqual(await linesOf(app, '[data-testid=receipt-payments]'), ['نقداً ١٬٠٤٠ ل.س (٨ $)']);
    const [served] = await app.rows('appointments', { is_walk_in: 1, date: today });
    assert.ok(served, 'the quick service is stored');
    assert.equal(served['paid_amount_syp'], 1040);
    assert.deepEqual((await app.rows('payments', { appointment_id: served['id'] }))
      .map(({ amount, currency, exchange_rate, amount_syp, method }) => ({ amount, currency, exchange_rate, amount_syp, method })),
    [{ amount: 8, currency: 'USD', exchange_rate: 130, amount_syp: 1040, method: 'cash' }]);
    await lookAtDialog(app, 'receipt');

    await clickButton(app, '🖨️ طباعة');
    const printed = await printedDocument(pdf);
    // Lines as pdftotext gives them back, whose order within a line follows its own reading of the mixed text.
    for (const line of ['كافيلو برو', 'إيصال قبض', 'زبون غير دائم', 'المدفوع نقداً:', '١٬٠٤٠', 'منها إكرامية:', 'لزيارتكم']) {
      assert.ok(printed.text.includes(line), `the receipt prints ${line}`);
    }
    assert.doesNotMatch(printed.text, /طباعة|مواعيد الزبائن/, 'only the receipt is printed');
    assert.equal(printed.pages, 1);
    await clickButton(app, 'تم');
    await gone(app, '[data-testid=receipt]');
  });

  it('does not confirm while the customer\'s credit cannot be read', async (app) => {
    await app.evaluate(`
      const adapter = window.visitDialogs.store.getState().adapter;
      window.e2eQuery = adapter.query;
      adapter.query = () => Promise.reject('disk I/O error');
      window.visitDialogs.checkout('served-12', false);`);
    await waitForText(app, '[data-testid=checkout] [role=alert]', 'تعذّر تحميل البيانات: disk I/O error');
    assert.equal(await app.evaluate(`return [...document.querySelectorAll('[data-testid=checkout] button')]
      .find((b) => b.textContent === 'تأكيد القبض وإصدار إيصال').disabled;`), true);
    await app.evaluate(`window.visitDialogs.store.getState().adapter.query = window.e2eQuery;`);
    await clickButton(app, 'إلغاء', '[data-testid=checkout]');
    await gone(app, '[data-testid=checkout]');
  });

  it('leaves the unpaid part as a debt carrying each barber\'s share', async (app) => {
    await app.evaluate('window.visitDialogs.checkout("served-12", false);');
    await app.waitFor('[data-testid=checkout]');
    await waitForText(app, '[data-testid=checkout-subtotal]', '١٬٥٠٠ ل.س');
    // Read as nothing typed, it would take the whole due.
    await typeInto(app, '#checkout-amount', '6e2');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');
    await waitForText(app, '[data-testid=checkout] [role=alert]', '⚠️ المبلغ المدفوع الآن غير مقروء — أدخل مبلغاً صحيحاً أو اتركه 0');
    assert.equal(await app.evaluate('return document.querySelector("#checkout-amount").getAttribute("aria-invalid");'), 'true');
    assert.deepEqual(await app.rows('payments', { appointment_id: 'served-12' }), []);
    await typeInto(app, '#checkout-amount', '600');
    await waitForText(app, '[data-testid=checkout-shortfall] p', 'الباقي غير المقبوض: ٩٠٠ ل.س');
    await waitForText(app, '[data-testid=checkout-commissions]', /أحمد: ٢٠٠ ل.س\s*خالد: ٨٠ ل.س\s*حصة الحلاقين من الباقي المرحَّل ديناً/);
    await lookAtDialog(app, 'checkout-debt');
    // A double click takes the payment once.
    const confirm = await app.driver.findElement(By.xpath("//button[normalize-space(.)='تأكيد القبض وإصدار إيصال']"));
    await app.driver.executeScript('arguments[0].scrollIntoView({ block: "center" });', confirm);
    await app.driver.actions().doubleClick(confirm).perform();
    await app.waitFor('[data-testid=receipt]');
    await waitForText(app, '[data-testid=receipt-sums]', /الباقي ديناً:\s*٩٠٠ ل.س/);
    assert.equal((await app.rows('payments', { appointment_id: 'served-12' })).length, 1);
    const debts = await app.rows('debts', { appointment_id: 'served-12' });
    assert.deepEqual(debts.map(({ amount, status, barber_shares }) => ({ amount, status, barber_shares: JSON.parse(String(barber_shares)) })), [{
      amount: 900, status: 'open', barber_shares: [{ barber_id: 'b1', amount: 300 }, { barber_id: 'b2', amount: 120 }],
    }]);
    await clickButton(app, 'تم');
  });

  it('refuses a correction that would leave less owed than the customer already repaid', async (app) => {
    const [debt] = await app.rows('debts', { appointment_id: 'served-12' });
    await app.evaluate(`await window.visitDialogs.store.getState().payDebt(arguments[0], 500, 1, arguments[1]);`, debt?.['id'], today);
    await app.evaluate('window.visitDialogs.checkout("served-12", true);');
    await app.waitFor('[data-testid=checkout]');
    assert.equal(await app.evaluate('return document.querySelector("#checkout-amount").value;'), '600');
    const confirm = 'تأكيد التصحيح مع التسوية وإعادة الاحتساب';
    // The button asks for a reason once the visit's debts are read and show the repaid part.
    const confirmDisabled = `return [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0])?.disabled ?? null;`;
    await app.driver.wait(async () => (await app.evaluate<boolean | null>(confirmDisabled, confirm)) !== null, 10_000, 'the correction button');
    assert.equal(await app.evaluate(confirmDisabled, confirm), true, 'no confirming without a reason');
    await typeInto(app, '#checkout-reason', 'خطأ في المبلغ');
    await typeInto(app, '#checkout-amount', '1200');
    await lookAtDialog(app, 'correction');
    await clickButton(app, confirm);
    await waitForText(app, '[data-testid=checkout] [role=alert]',
      '⚠️ ⛔ التصحيح يجعل ما حصّلته فعلاً من الزبون أكبر من المستحق بعد التصحيح بمقدار ٢٠٠ ل.س. المال المحصَّل حقيقةٌ لا تُمحى — ارفع المبلغ المصحّح (أو قلّل الإعفاء/الخصم)، أو سجّل مبلغاً مستردّاً للزبون من الصندوق ثم صحّح.');
    assert.deepEqual((await app.rows('payments', { appointment_id: 'served-12' })).map((row) => row['amount_syp']), [600]);
    await clickButton(app, 'إلغاء', '[data-testid=checkout]');
    await gone(app, '[data-testid=checkout]');
  });

  it('refuses an edit onto the next visit with its customer and time, then saves the time, status and emptied notes', async (app) => {
    await app.evaluate('window.visitDialogs.edit("booked-10");');
    await app.waitFor('[data-testid=edit-appointment]');
    await lookAtDialog(app, 'edit-appointment');
    await setTime(app, '10', '40');
    await clickButton(app, 'حفظ التعديلات');
    await waitForText(app, '[data-testid=edit-appointment] [role=alert]',
      'تعارض في المواعيد: موعد الزبون «سامر» يبدأ الساعة 11:00، بينما تنتهي نافذة موعدك بعد التعديل عند 11:10 ويُضاف إليها استراحة الحلاق (أحمد) المطلوبة 15 دقيقة قبل الموعد التالي. قدّم وقت الموعد أو انقص مدته أو اختر حلاقاً آخر.');
    assert.equal((await app.rows('appointments', { id: 'booked-10' }))[0]?.['start_time'], '10:00');

    await setTime(app, '9', '00');
    await chooseOption(app, '#edit-status', 'مؤكد');
    await typeInto(app, '#edit-notes', '');
    await clickButton(app, 'حفظ التعديلات');
    await gone(app, '[data-testid=edit-appointment]');
    const [edited] = await app.rows('appointments', { id: 'booked-10' });
    assert.deepEqual([edited?.['start_time'], edited?.['status'], edited?.['notes']], ['09:00', 'confirmed', '']);
  });

  it('assigns a barber to a visit that has none before taking its payment', async (app) => {
    await app.evaluate('window.visitDialogs.quickService();');
    await app.waitFor('[data-testid=quick-service]');
    await chooseService(app, 'قص');
    await chooseService(app, 'لحية');
    await clickButton(app, '⚡ تسجيل والمتابعة إلى القبض');
    await app.waitFor('[data-testid=checkout]');
    // Confirming holds the button until the picker is answered: the picker opens where it is seen.
    await atBothSizes(app, 'checkout-barber-picker', async (width, height) => {
      if ((await app.driver.findElements(By.css('[data-testid=barber-picker]'))).length > 0) {
        await clickButton(app, 'عودة', '[data-testid=barber-picker]');
        await gone(app, '[data-testid=barber-picker]');
      }
      await scrollDialogToTop(app);
      await pressInPlace(app, 'تأكيد القبض وإصدار إيصال');
      await app.waitFor('[data-testid=barber-picker]');
      await waitInSightOfDialog(app, '[data-testid=barber-picker]', `the picker at ${width} x ${height}`);
    });
    await chooseOption(app, '#checkout-barber', 'خالد');
    await clickButton(app, '✓ إسناد الحلاق ومتابعة القبض');
    await app.waitFor('[data-testid=receipt]');
    await waitForText(app, '[data-testid=receipt]', /الحلاق: خالد/);
    const [served] = (await app.rows('appointments', { is_walk_in: 1, date: today })).filter((row) => row['barber_id'] === 'b2');
    assert.ok(served, 'the visit names the barber');
    assert.equal(served['actual_barber_id'], 'b2');
    const lines = await app.rows('appointment_services', { appointment_id: served['id'] });
    assert.deepEqual(lines.map(({ barber_id, commission_rate, commission_amount }) => ({ barber_id, commission_rate, commission_amount }))
      .sort((a, b) => Number(b.commission_amount) - Number(a.commission_amount)), [
      { barber_id: 'b2', commission_rate: 40, commission_amount: 400 },
      { barber_id: 'b2', commission_rate: 40, commission_amount: 200 },
    ]);
    await clickButton(app, 'تم');
  });

  it('carries an overpayment as the customer\'s credit and offers it in full on the next visit', async (app) => {
    await visit(app, 'credit-a', '14:00', 'in_progress', [['cut', 'b1', 1000, 50]]);
    await visit(app, 'credit-b', '15:00', 'in_progress', [['beard', 'b1', 500, 50]]);
    await app.evaluate('await window.visitDialogs.store.getState().refreshAll();');

    await app.evaluate('window.visitDialogs.checkout("credit-a", false);');
    await typeInto(app, '#checkout-amount', '1300');
    await typeInto(app, '#checkout-carry', '300');
    await waitForText(app, '[data-testid=checkout-overpaid]', /يُرحَّل رصيداً دائناً للزبون: ٣٠٠ ل.س[^]*رصيد الزبون بعد هذه العملية: ٣٠٠ ل.س\./);
    await waitForText(app, '[data-testid=checkout-tip]', /: ٠ ل.س$/);
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');
    await app.waitFor('[data-testid=receipt]');
    await app.driver.wait(async () => (await linesOf(app, '[data-testid=receipt-sums]')).includes('رصيدك الدائن المتبقّي: ٣٠٠ ل.س'), 20_000);
    assert.ok((await linesOf(app, '[data-testid=receipt-sums]')).includes('رصيد مُرحَّل للزيارة القادمة: ٣٠٠ ل.س'));
    await clickButton(app, 'تم');

    await app.evaluate('window.visitDialogs.checkout("credit-b", false);');
    await waitForText(app, '[data-testid=checkout-credit]', /للزبون رصيد دائن\s*٣٠٠ ل.س[^]*يُقبض نقداً: ٢٠٠ ل.س\./);
    assert.equal(await app.evaluate('return document.querySelector("#checkout-credit-asked").value;'), '300');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');
    await app.waitFor('[data-testid=receipt]');
    const sums = await linesOf(app, '[data-testid=receipt-sums]');
    assert.ok(sums.includes('دُفع من رصيدك الدائن: - ٣٠٠ ل.س') && sums.includes('المدفوع نقداً: ٢٠٠ ل.س'), sums.join(' | '));
    const [used] = await app.rows('appointments', { id: 'credit-b' });
    assert.equal(used?.['credit_applied_syp'], 300);
    assert.deepEqual((await app.rows('payments', { appointment_id: 'credit-b' })).map((row) => row['amount_syp']), [200]);
    await clickButton(app, 'تم');
  });

  it('keeps the currency and the credit the cashier chose against reads that answer after the choice', async (app) => {
    await visit(app, 'late-a', '16:00', 'in_progress', [['cut', 'b1', 1000, 50]]);
    await visit(app, 'late-b', '17:00', 'in_progress', [['cut', 'b1', 1000, 50]]);
    await app.evaluate('await window.visitDialogs.store.getState().refreshAll();');
    await app.evaluate('window.visitDialogs.checkout("late-a", false);');
    await typeInto(app, '#checkout-amount', '1400');
    await typeInto(app, '#checkout-carry', '400');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');
    await app.waitFor('[data-testid=receipt]');
    await clickButton(app, 'تم');

    // Right after that visit, the next one's read of the customer's credit is held until the dollar is chosen.
    await app.evaluate(`
      const adapter = window.visitDialogs.store.getState().adapter;
      const query = adapter.query;
      let release;
      const held = new Promise((done) => { release = done; });
      window.e2eRelease = () => { adapter.query = query; release(); };
      adapter.query = (...args) => held.then(() => query(...args));
      window.visitDialogs.checkout('late-b', false);`);
    await chooseOption(app, '#checkout-currency', 'دولار أمريكي');
    const confirmDisabled = `return [...document.querySelectorAll('[data-testid=checkout] button')]
      .find((b) => b.textContent === 'تأكيد القبض وإصدار إيصال').disabled;`;
    assert.equal(await app.evaluate(confirmDisabled), true, 'the credit is still being read');
    await app.evaluate('window.e2eRelease();');
    await waitForText(app, '[data-testid=checkout-credit]', /للزبون رصيد دائن\s*٤٠٠ ل.س/);
    assert.equal(await app.evaluate('return document.querySelector("#checkout-currency").value;'), 'USD');
    await app.waitFor('[data-testid=checkout-rate]');

    // The visit gains a line: the credit is read again for the new due, and the use the cashier set stays.
    await typeInto(app, '#checkout-credit-asked', '100');
    await app.insertRow('appointment_services', {
      id: 'late-b-beard', appointment_id: 'late-b', service_id: 'beard', barber_id: 'b1', price_at_time: 500, commission_rate: 50,
      commission_amount: 250,
    });
    await app.evaluate('await window.visitDialogs.store.getState().refreshAll();');
    await waitForText(app, '[data-testid=checkout-subtotal]', '١٬٥٠٠ ل.س');
    await app.driver.wait(async () => !(await app.evaluate<boolean>(confirmDisabled)), 20_000, 'the credit is never read again');
    assert.deepEqual(await app.evaluate('return [document.querySelector("#checkout-credit-asked").value, document.querySelector("#checkout-currency").value];'),
                     ['100', 'USD']);
    await clickButton(app, 'تأكيد القبض وإصدار إيصال');
    await app.waitFor('[data-testid=receipt]');
    const [paid] = await app.rows('appointments', { id: 'late-b' });
    assert.equal(paid?.['credit_applied_syp'], 100);
    assert.deepEqual((await app.rows('payments', { appointment_id: 'late-b' })).map(({ amount, currency }) => ({ amount, currency })),
                     [{ amount: 11, currency: 'USD' }]);
    await clickButton(app, 'تم');
  });
}, { env: printEnv(pdf) });
