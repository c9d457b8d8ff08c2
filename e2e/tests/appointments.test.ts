/*
 * The appointments page and the day board in the real window over the real
 * host, on a small salon day the test makes: three barbers and a walk-in on
 * the board, the printed board, a visit taken from booked to checked out,
 * automatic assignment with a barber free and with nobody free, the WhatsApp
 * reminder handed to the system opener, deleting, undo and its refusal when
 * a debt was repaid, the bulk close of the visits being served, a failed read
 * of a day, the dashboard's jumps to the page, and what a receptionist may not
 * see or do.
 */
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { type App, answer, describeApp } from '../harness.ts';
import {
  atBothSizes, clickButton, gone, hashPin, lookAtDialog, recordingOpener, scrollIntoView, signIn, typeInto, waitForText,
} from '../pageActions.ts';
import { forgetPrinted, printedDocument, printEnv } from '../printed.ts';

const opener = recordingOpener();
const pdf = join(mkdtempSync(join(tmpdir(), 'kavelo-print-')), 'printed.pdf');

let today = '';

async function statusOf(app: App, id: string): Promise<unknown> {
  return (await app.rows('appointments', { id }))[0]?.status;
}

/** One visit of the day with one service row at its barber. */
async function visit(app: App, id: string, start: string, minutes: number, barber: string | null, extra: Record<string, unknown> = {}) {
  await app.insertRow('appointments', {
    id, customer_id: 'c1', barber_id: barber, date: today, start_time: start, duration_minutes: minutes, status: 'booked',
    source: 'phone', total_amount: 0, discount: 0, final_amount: 0, ...extra,
  });
  await app.insertRow('appointment_services', {
    id: `${id}-cut`, appointment_id: id, service_id: 'cut', barber_id: barber, price_at_time: 1000, commission_rate: 50,
    commission_amount: 500,
  });
}

const card = (id: string): string => `[data-testid=appointment-card][data-appointment="${id}"]`;

async function clickInCard(app: App, id: string, label: string): Promise<void> {
  const button = await (await app.waitFor(card(id))).findElement(By.xpath(`.//button[normalize-space(.)='${label}']`));
  await scrollIntoView(app, button);
  await button.click();
}

async function waitForVisitStatus(app: App, id: string, status: string): Promise<void> {
  await app.driver.wait(async () => (await statusOf(app, id)) === status, 20_000, `${id} never became ${status}`);
  await app.waitFor(`${card(id)}[data-status=${status}]`);
}

/** Pictures of the page at both window sizes; the page must not run wider than the window. */
async function lookAtPage(app: App, label: string): Promise<void> {
  await atBothSizes(app, label, async (width, height) => {
    const fits = await app.evaluate<{ page: boolean; direction: string }>(`
      const main = document.querySelector('main');
      return { page: document.documentElement.scrollWidth <= innerWidth, direction: getComputedStyle(main).direction };`);
    assert.deepEqual(fits, { page: true, direction: 'rtl' }, `${label} at ${width} x ${height}`);
  });
}

describeApp('the appointments page and the day board', (it) => {
  it('opens on a day with three barbers, a walk-in and visits to work on', async (app) => {
    today = await app.evaluate<string>(`
      const d = new Date();
      return [d.getFullYear(), d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, '0')).join('-');`);
    for (const [id, name, specialty] of [['b1', 'سامر', 'قص وتصفيف'], ['b2', 'ماهر', ''], ['b3', 'وسيم', 'لحية']]) {
      await app.insertRow('barbers', { id, name, specialty, commission_rate: 50, start_time: '09:00', end_time: '21:00', work_days: '[]' });
    }
    await app.insertRow('services', { id: 'cut', name: 'قص شعر', price: 1000, duration_minutes: 30 });
    await app.insertRow('customers', { id: 'c1', name: 'أحمد', phone: '0933 123 456' });
    await visit(app, 'flow', '10:00', 60, 'b1');
    await visit(app, 'short', '10:30', 10, 'b2');
    await visit(app, 'free', '14:00', 30, null);
    await visit(app, 'busy', '14:00', 45, 'b1');
    await visit(app, 'late', '21:30', 30, null, { customer_id: 'walk_in' });
    await visit(app, 'walkin', '12:00', 30, 'b3', { customer_id: 'walk_in', status: 'in_progress', is_walk_in: 1, source: 'walk_in' });
    await visit(app, 'arrived', '13:00', 30, 'b3', { status: 'arrived' });
    await visit(app, 'repaid', '16:00', 30, 'b2', { status: 'completed', total_amount: 1000, final_amount: 1000, paid_amount_syp: 600 });
    await app.insertRow('debts', {
      id: 'd1', customer_id: 'c1', appointment_id: 'repaid', amount: 400, amount_syp: 400, paid_amount: 100, date: today,
    });
    answer(await app.invoke('set_setting', { key: 'show_walk_in_on_board', value: '1' }));
    // The store reads the day at start: start the page again on the new data.
    await app.driver.navigate().refresh();
    await signIn(app);
    await (await app.waitFor('[data-testid=sidebar] button[data-page=appointments]')).click();
    await waitForText(app, 'main h1', 'مواعيد الزبائن (8)');
    await app.waitFor(card('flow'));
  });

  it('draws a column per barber after the unassigned one, each visit at its time and length', async (app) => {
    await clickButton(app, '🗓️ لوحة زمنية');
    await app.waitFor('[data-testid=appointments-board]');
    const board = await app.evaluate<{ columns: string[][]; blocks: Record<string, [string, number, number]> }>(`
      const columns = [...document.querySelectorAll('[data-testid=board-column]')];
      const blocks = {};
      for (const column of columns) {
        for (const block of column.querySelectorAll('[data-testid=board-block]')) {
          blocks[block.dataset.appointment] = [column.dataset.barber, block.offsetTop, block.offsetHeight];
        }
      }
      return { columns: columns.map((c) => [...c.firstElementChild.children].map((e) => e.textContent)), blocks };`);
    assert.deepEqual(board.columns, [['⚠️ غير مسند', 'بانتظار التوزيع'], ['سامر', 'قص وتصفيف'], ['ماهر', 'حلاق'], ['وسيم', 'لحية']]);
    // The day runs from 09:00 at 0.8 pixel per minute; 10 and 30 minutes still get the least height, 26 pixels.
    assert.deepEqual(board.blocks, {
      free: ['', 240, 26],
      late: ['', 600, 26],
      flow: ['b1', 48, 48],
      busy: ['b1', 240, 36],
      short: ['b2', 72, 26],
      repaid: ['b2', 336, 26],
      walkin: ['b3', 144, 26],
      arrived: ['b3', 192, 26],
    });
    await lookAtPage(app, 'appointments-board');
    // An active block opens its checkout; a cancelled or booked visit would be checked out the same way.
    await (await app.waitFor('[data-testid=board-block][data-appointment=arrived]')).click();
    await app.waitFor('[data-testid=checkout]');
    await (await app.waitFor('[role=dialog] button')).click();
    await gone(app, '[data-testid=checkout]');
  });

  it('prints the board with every barber\'s column and the day\'s visits', async (app) => {
    forgetPrinted(pdf);
    await clickButton(app, '🖨️ طباعة اللوحة');
    const { text } = await printedDocument(pdf);
    // pdftotext lays the right-to-left table out from the left: the hour column comes last on each line.
    assert.match(text, /كافيلو برو — اللوحة الزمنية للمواعيد/);
    assert.match(text, /وسيم\s+ماهر\s+سامر\s+غير مسند\s+الساعة/);
    const lines = text.split('\n').map((line) => line.trimEnd());
    const row = (hour: string): string => lines.find((line) => line.endsWith(` ${hour}`)) ?? '';
    assert.ok(row('08:00') !== '' && row('22:00') !== '', 'the rows run from 08:00 to 22:00');
    const visits: Array<[string, string, string, number]> = [
      ['10:00', '10:00', 'أحمد', 1], ['10:00', '10:30', 'أحمد', 1], ['12:00', '12:00', 'زبون غير دائم', 1],
      ['13:00', '13:00', 'أحمد', 1], ['14:00', '14:00', 'أحمد', 2], ['16:00', '16:00', 'أحمد', 1], ['21:00', '21:30', 'زبون غير دائم', 1],
    ];
    for (const [hour, start, name, count] of visits) {
      assert.equal(row(hour).match(new RegExp(`${start}\\s*${name}`, 'g'))?.length, count, `${start} ${name} in ${row(hour)}`);
    }
    assert.match(row('12:00'), /✂ قيد التنفيذ/);
    assert.match(text, /المواعيد\s*8/);
    assert.match(text, /المكتملة\s*1/);
    assert.match(text, /المقبوض فعلياً ٦٠٠/);
    // The printed board is on the page only while it prints.
    await gone(app, '[data-testid=printable-board]');
    assert.equal(await app.evaluate<string>('return document.body.className;'), '');
  });

  it('opens from the dashboard on the list with the status asked for, or on the edit of a visit', async (app) => {
    const toPage = async (page: string) => (await app.waitFor(`[data-testid=sidebar] button[data-page=${page}]`)).click();
    await toPage('dashboard');
    await (await app.waitFor('button[title="عرض المواعيد المكتملة"]')).click();
    await app.waitFor('[data-testid=appointments-list]');
    const listed = await app.evaluate<{ cards: string[]; chip: string }>(`
      return {
        cards: [...document.querySelectorAll('[data-testid=appointment-card]')].map((c) => c.dataset.appointment),
        chip: document.querySelector('[data-testid=status-chips] [aria-pressed=true]').textContent,
      };`);
    assert.deepEqual(listed, { cards: ['repaid'], chip: 'مكتمل (1)' });

    await toPage('dashboard');
    await (await app.waitFor('[data-testid=day-list] button[title="تحرير هذا الموعد"]')).click();
    await app.waitFor('[data-testid=edit-appointment]');
    await (await app.waitFor('[role=dialog] button')).click();
    await gone(app, '[data-testid=edit-appointment]');
  });

  it('moves a visit from booked through its steps to checkout', async (app) => {
    await clickButton(app, '📋 قائمة');
    for (const [step, status] of [['تأكيد', 'confirmed'], ['حضر الزبون', 'arrived'], ['بدء الخدمة', 'in_progress']] as const) {
      await clickInCard(app, 'flow', step);
      await waitForVisitStatus(app, 'flow', status);
    }
    await clickInCard(app, 'flow', '✓ إنهاء وقبض');
    await app.waitFor('[data-testid=checkout]');
    await clickButton(app, 'تأكيد القبض وإصدار إيصال', '[data-testid=checkout]');
    await clickButton(app, 'تم');
    await waitForVisitStatus(app, 'flow', 'completed');
    const amounts = await app.evaluate<string>(`return document.querySelector('${card('flow')} [data-testid=card-amounts]').innerText;`);
    assert.match(amounts, /^الإجمالي: ١٬٠٠٠ ل\.س/);
    await lookAtPage(app, 'appointments-list');
  });

  it('assigns the free barber automatically and says when nobody is free', async (app) => {
    await clickInCard(app, 'free', '⚡ توزيع تلقائي');
    await waitForText(app, '[data-testid=assign-notice]', /تم إسناد الموعد إلى ماهر ✓/);
    assert.equal((await app.rows('appointments', { id: 'free' }))[0]?.barber_id, 'b2');
    assert.equal((await app.rows('appointment_services', { id: 'free-cut' }))[0]?.barber_id, 'b2');
    // The card, drawn again only when its own visit changes, names the barber now.
    await waitForText(app, `${card('free')} [data-testid=card-barber]`, /ماهر/);

    await clickInCard(app, 'late', '⚡ توزيع تلقائي');
    await waitForText(app, '[data-testid=assign-notice]', /^⚠️\s*لا يوجد حلاق متاح لوقت هذا الموعد \(21:30\) — /);
    await lookAtPage(app, 'assign-notice');
    await (await app.waitFor('[data-testid=assign-notice] button[aria-label="إغلاق الرسالة"]')).click();
    await gone(app, '[data-testid=assign-notice]');
  });

  it('hands the reminder with the filled template to the system opener', async (app) => {
    await clickInCard(app, 'short', '💬 تذكير واتساب');
    let link: string | undefined;
    await app.driver.wait(async () => (link = opener.opened().find((line) => line.includes('963933123456'))) !== undefined, 20_000,
                          'the opener got no WhatsApp link');
    const url = new URL(link as string);
    const text = url.searchParams.get('text') ?? '';
    assert.equal(url.searchParams.get('phone'), '963933123456');
    assert.match(text, /^السلام عليكم أحمد 🌹\n/);
    assert.match(text, /🕐 الساعة: 10:30\n✂️ الخدمات: قص شعر\n💇 الحلاق: ماهر/);
  });

  it('deletes a visit that carries no money', async (app) => {
    await clickInCard(app, 'short', '🗑️ حذف');
    await waitForText(app, '[data-testid=delete-dialog] p', /^سيتم حذف موعد الزبون أحمد ليوم .+ الساعة 10:30 نهائياً\./);
    await lookAtDialog(app, 'delete-dialog');
    await clickButton(app, 'نعم، احذف الموعد', '[data-testid=delete-dialog]');
    await gone(app, card('short'));
    assert.deepEqual(await app.rows('appointments', { id: 'short' }), []);
  });

  it('refuses to undo a visit whose debt was repaid and offers the correction instead', async (app) => {
    await clickInCard(app, 'repaid', '↩️ تراجع عن الإكمال');
    await waitForText(app, '[data-testid=undo-repaid] p', /^⛔ دين هذا الموعد سُدد جزء منه — مالٌ حقيقي دخل الصندوق/);
    const confirm = await app.driver.findElement(By.xpath(`//*[@data-testid='undo-dialog']//button[normalize-space(.)='نعم، تراجع عن الإكمال']`));
    assert.equal(await confirm.isEnabled(), false);
    await lookAtDialog(app, 'undo-refused');
    await clickButton(app, '✏️ الانتقال إلى تصحيح القبض مع التسوية', '[data-testid=undo-dialog]');
    await gone(app, '[data-testid=undo-dialog]');
    await app.waitFor('[data-testid=checkout]');
    await (await app.waitFor('[role=dialog] button')).click();
    await gone(app, '[data-testid=checkout]');
    assert.equal(await statusOf(app, 'repaid'), 'completed');
  });

  it('undoes a checkout back to in progress', async (app) => {
    await clickInCard(app, 'flow', '↩️ تراجع عن الإكمال');
    await waitForText(app, '[data-testid=undo-dialog] p', /^سيتم إرجاع موعد الزبون أحمد إلى حالة قيد التنفيذ .+ \(١٬٠٠٠ ل\.س\)/);
    await clickButton(app, 'نعم، تراجع عن الإكمال', '[data-testid=undo-dialog]');
    await waitForVisitStatus(app, 'flow', 'in_progress');
    assert.deepEqual(await app.rows('payments', { appointment_id: 'flow' }), []);
  });

  it('closes every visit being served with one payment and one cash row each', async (app) => {
    await clickButton(app, '⚡ إغلاق مهام اليوم (3)');
    const text = await waitForText(app, '[data-testid=bulk-close-dialog]', /سيتم إنهاء وقبض 3 مهمة/);
    assert.match(text, /وتسجيل كامل المبلغ ٣٬٠٠٠ ل\.س كقبض نقدي بدون خصم/);
    assert.match(text, /ℹ️ تبقى 3 مهمة \(محجوزة \/ مؤكَّدة\)/);
    await lookAtDialog(app, 'bulk-close');
    await clickButton(app, 'نعم، أغلق الكل', '[data-testid=bulk-close-dialog]');
    await gone(app, '[data-testid=bulk-close-dialog]');
    for (const id of ['flow', 'walkin', 'arrived']) {
      await waitForVisitStatus(app, id, 'completed');
      const payments = await app.rows('payments', { appointment_id: id });
      assert.deepEqual(payments.map((p) => [p.amount_syp, p.method]), [[1000, 'cash']], id);
      const cash = await app.rows('cash_transactions', { ref_type: 'appointment', ref_id: id });
      assert.deepEqual(cash.map((c) => [c.amount_syp, c.direction]), [[1000, 'in']], id);
    }
    assert.equal(await statusOf(app, 'busy'), 'booked');
  });

  it('takes a quick service straight to its checkout, and opens the edit of a visit', async (app) => {
    await clickButton(app, '⚡ زبون مباشر');
    await (await app.waitFor('[data-testid=service-chooser]')).findElement(By.xpath(".//button[div[1][normalize-space(.)='قص شعر']]")).click();
    await clickButton(app, '⚡ تسجيل والمتابعة إلى القبض');
    await app.waitFor('[data-testid=checkout]');
    await gone(app, '[data-testid=quick-service]');
    await (await app.waitFor('[role=dialog] button')).click();
    await gone(app, '[data-testid=checkout]');
    await waitForText(app, 'main h1', 'مواعيد الزبائن (8)');

    await clickInCard(app, 'busy', '✏️ تعديل');
    await app.waitFor('[data-testid=edit-appointment]');
    await (await app.waitFor('[role=dialog] button')).click();
    await gone(app, '[data-testid=edit-appointment]');
  });

  it('refuses a booking whose typed date it cannot read, with the field marked', async (app) => {
    await clickButton(app, '+ حجز جديد');
    await (await app.waitFor('[data-testid=service-chooser]')).findElement(By.xpath(".//button[div[1][normalize-space(.)='قص شعر']]")).click();
    const date = '[data-testid=new-booking] input[placeholder="31/12/2026"]';
    await typeInto(app, date, '32/01/2026');
    await app.driver.wait(async () => (await (await app.waitFor(date)).getAttribute('aria-invalid')) === 'true', 20_000, 'the date is never marked');
    // The mark is the field's own border and background, not those of the other fields of the dialog.
    const looks = await app.evaluate<string[][]>(`
      return [arguments[0], '#booking-source'].map((css) => {
        const style = getComputedStyle(document.querySelector(css));
        return [style.borderTopColor, style.backgroundColor];
      });`, date);
    assert.notDeepEqual(looks[0], looks[1]);
    await atBothSizes(app, 'booking-invalid-date');
    const before = (await app.rows('appointments')).length;
    await clickButton(app, 'تأكيد الحجز');
    await waitForText(app, '[data-testid=new-booking] [role=alert]', 'التاريخ غير صحيح — اكتبه يوم/شهر/سنة');
    assert.equal((await app.rows('appointments')).length, before);
    await clickButton(app, 'إلغاء', '[data-testid=new-booking]');
    await gone(app, '[data-testid=new-booking]');
  });

  it('shows a failed read of a day instead of an empty day', async (app) => {
    // The bridge itself is frozen; its message handler answers the day's read with a failure.
    await app.evaluate(`
      const handler = window.webkit.messageHandlers.kavelo;
      const post = handler.postMessage.bind(handler);
      window.e2eRestoreBridge = () => { delete handler.postMessage; };
      handler.postMessage = (message) => {
        const { cmd, args } = JSON.parse(message);
        return cmd === 'query_rows' && args.collection === 'appointments'
          ? Promise.resolve(JSON.stringify({ ok: false, error: 'disk I/O error' })) : post(message);
      };`);
    await clickButton(app, 'اليوم التالي ‹');
    await waitForText(app, '[data-testid=load-error]', 'تعذّر تحميل البيانات: disk I/O error');
    assert.equal(await app.evaluate<boolean>(`return !document.querySelector('[data-testid=appointments-list]');`), true);
    await app.evaluate('window.e2eRestoreBridge();');
    await clickButton(app, 'اليوم');
    await gone(app, '[data-testid=load-error]');
    await app.waitFor(card('busy'));
  });

  it('shows a receptionist no money and no correction or undo, and a completed block does nothing for her', async (app) => {
    await app.insertRow('users', {
      id: 'desk', username: 'desk', display_name: 'موظفة الاستقبال', pin_hash: hashPin('2468'), role: 'reception', is_active: 1,
    });
    await clickButton(app, 'خروج');
    await signIn(app, '2468');
    await (await app.waitFor('[data-testid=sidebar] button[data-page=appointments]')).click();
    await app.waitFor(`${card('repaid')}[data-status=completed]`);
    const seen = await app.evaluate<{ amounts: number; buttons: string[] }>(`
      return {
        amounts: document.querySelectorAll('[data-testid=card-amounts]').length,
        buttons: [...document.querySelectorAll('${card('repaid')} button')].map((b) => b.textContent),
      };`);
    assert.deepEqual(seen, { amounts: 0, buttons: ['💬 طلب تقييم'] });
    await clickButton(app, '🗓️ لوحة زمنية');
    const block = await app.waitFor('[data-testid=board-block][data-appointment=repaid]');
    assert.equal(await block.getAttribute('role'), null);
    await block.click();
    assert.equal(await app.evaluate<boolean>(`return !document.querySelector('[data-testid=checkout]');`), true);
  });
}, { env: { ...opener.env, ...printEnv(pdf) } });
