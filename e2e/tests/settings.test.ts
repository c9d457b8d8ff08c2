/*
 * The settings page in the real window, as the owner uses it: the salon's
 * details and backups, the working hours, the WhatsApp texts, the users
 * with their roles, and the activity log seen by a custom user it grants.
 *
 * Native folder dialogs are answered through the test hook
 * (KAVELO_DIALOG_ANSWER) and the system opener records its arguments
 * (KAVELO_OPENER), so nothing leaves the test's folders.
 */
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { type App, answer, describeApp } from '../harness.ts';
import {
  atBothSizes, clickButton, clickCss, escaped, gone, hashPin, openSettings, pinConfig, recordingOpener, setField, signIn, signOut,
  typeInto, waitForStatus, waitForText,
} from '../pageActions.ts';

const work = mkdtempSync(join(tmpdir(), 'kavelo-settings-'));
after(() => rmSync(work, { recursive: true, force: true }));
const dialogAnswer = join(work, 'answer');
const opener = recordingOpener();

/* Nothing in the page wider than the window: a clipped card or dialog shows here. */
async function overflowing(app: App): Promise<string[]> {
  return app.evaluate<string[]>(`
    return [...document.querySelectorAll('main *, [role=dialog] *')]
      .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && (r.left < -1 || r.right > innerWidth + 1); })
      .map((e) => e.tagName + ' ' + (e.textContent ?? '').slice(0, 40));`);
}

/* A setting as stored: get_setting answers JSON text, null for a missing key. */
async function storedSetting(app: App, key: string): Promise<unknown> {
  return JSON.parse(String(answer(await app.invoke('get_setting', { key }))));
}

/* The text of the open alert or confirmation, which is then accepted. */
async function alertText(app: App): Promise<string> {
  const alert = await app.driver.wait(until.alertIsPresent(), 20_000, 'no alert');
  const text = await alert.getText();
  await alert.accept();
  return text;
}

describeApp('the settings page', (it) => {
  it('keeps the salon details, the backup count and folder with their checks', async (app) => {
    await signIn(app);
    await openSettings(app);
    const titles = await app.evaluate<string[]>(`return [...document.querySelectorAll('main section > h2')].map((h) => h.innerText);`);
    assert.deepEqual(titles, ['بيانات الصالون', 'تفضيلات العرض', 'أوقات دوام الصالون', 'نصوص رسائل الواتساب',
                              'المستخدمون والصلاحيات', 'النسخ الاحتياطي', 'أماكن حفظ البيانات', 'استعادة من نسخة احتياطية',
                              '🎭 تحميل سيناريو حلب التجريبي', '🚨 منطقة الخطر — تصفير قاعدة البيانات', 'المساعدة والتعلّم',
                              'تحديثات التطبيق', 'حول التطبيق']);
    await atBothSizes(app, 'settings-top');
    assert.deepEqual(await overflowing(app), []);

    await typeInto(app, '[data-field=salon_name]', 'صالون النخبة');
    await typeInto(app, '[data-field=owner_mobile]', '0944 12a 456');
    await typeInto(app, '[data-field=salon_phone]', '+963 (11) 234-5678');
    await clickButton(app, 'حفظ بيانات الصالون');
    await waitForStatus(app, 'رقم الموبايل غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط');
    assert.equal(await storedSetting(app, 'salon_name'), 'كافيلو برو', 'nothing is written on a refusal');
    await typeInto(app, '[data-field=owner_mobile]', '0944 123 456');
    await clickButton(app, 'حفظ بيانات الصالون');
    await waitForStatus(app, 'تم حفظ بيانات الصالون');
    assert.deepEqual(
      [await storedSetting(app, 'salon_name'), await storedSetting(app, 'owner_mobile'), await storedSetting(app, 'salon_phone')],
      ['صالون النخبة', '0944 123 456', '+963 (11) 234-5678']);

    // In one step: a key sent while the field redraws can replace the one before.
    await setField(app, '#auto-backup-count', '45');
    await clickButton(app, 'حفظ');
    await waitForStatus(app, 'تم الحفظ: سيحتفظ التطبيق بآخر 30 نسخ احتياطية تلقائية عند الخروج.');
    assert.equal(await (await app.waitFor('#auto-backup-count')).getAttribute('value'), '30');
    assert.equal(await storedSetting(app, 'auto_backup_count'), '30');

    const before = JSON.parse(String(answer(await app.invoke('get_data_paths')))) as { db_path: string };
    assert.ok(before.db_path.startsWith(app.dataHome), before.db_path);
    await waitForText(app, '[data-testid=data-locations]', new RegExp(escaped(before.db_path)));
    const folder = join(work, 'نسخ الصالون');
    writeFileSync(dialogAnswer, folder);
    await clickButton(app, '🔀 تغيير المجلد');
    await waitForStatus(app, `تم تغيير مجلد النسخ الاحتياطي التلقائي إلى:\n${folder}`);
    const after = JSON.parse(String(answer(await app.invoke('get_data_paths')))) as { backup_dir: string };
    assert.equal(after.backup_dir, folder);
    await waitForText(app, '[data-testid=data-locations]', new RegExp(folder));
  });

  it('shows a manual backup\'s result in sight of the button pressed', async (app) => {
    const saved = join(work, 'نسخة الصالون.json');
    await atBothSizes(app, 'settings-backup-result', async (width, height) => {
      writeFileSync(dialogAnswer, saved);
      await clickButton(app, '💾 حفظ نسخة احتياطية');
      await waitForStatus(app, `تم حفظ النسخة الاحتياطية في:\n${saved}`);
      await app.driver.wait(async () => app.evaluate<boolean>(`
        const seen = document.querySelector('main').getBoundingClientRect();
        const line = document.querySelector('[data-testid=settings-status]');
        const button = document.querySelector('[data-testid=backup-card] button');
        return line !== null && [line, button].every((e) => {
          const box = e.getBoundingClientRect();
          return box.top >= seen.top && box.bottom <= seen.bottom;
        });`), 5_000,
      `the backup's result is out of sight at ${width} x ${height}`);
    });
    assert.equal(JSON.parse(readFileSync(saved, 'utf8')).app, 'kavelo-pro');
  });

  it('saves a closed Friday, and a Friday booking then warns that the day is closed', async (app) => {
    const friday = '[data-testid=working-hours] [data-day="5"]';
    await clickCss(app, `${friday} button`);
    await waitForText(app, '[data-testid=working-hours] [role=status]', 'تم نسخ دوام الجمعة إلى كل الأيام — راجع ثم احفظ.');
    await clickButton(app, 'إعادة إلى الافتراضي');
    await clickCss(app, `${friday} input[type=checkbox]`);
    assert.equal(await (await app.waitFor(`${friday} input[aria-label="وقت فتح الجمعة"]`)).isEnabled(), false);
    await clickButton(app, 'حفظ أوقات الدوام');
    await waitForText(app, '[data-testid=working-hours] [role=status]', 'تم حفظ أوقات الدوام ✓');
    const stored = JSON.parse(String(await storedSetting(app, 'salon_working_hours'))) as Array<{ closed: boolean }>;
    assert.deepEqual(stored.map((d) => d.closed), [false, false, false, false, false, true, false]);

    // A booking on a Friday warns and stays possible; the Saturday after does not warn.
    const day = await app.waitFor('[data-testid=date-navigator] input');
    await typeInto(app, day, '18/12/2026');
    await clickButton(app, '+ حجز جديد');
    const closedWarning = '⚠️ هذا اليوم مغلق بحسب أوقات دوام الصالون — الحجز يبقى ممكناً، لكن تأكّد من رغبتك به.';
    const warned = async () => app.evaluate<boolean>(
      `return (document.querySelector('[data-testid=new-booking]')?.innerText ?? '').includes(arguments[0]);`, closedWarning);
    await app.driver.wait(warned, 20_000, 'the booking dialog shows no closed-day warning for a Friday');
    await clickCss(app, '[role=dialog] h2 + button');
    await gone(app, '[data-testid=new-booking]');
    await typeInto(app, day, '19/12/2026');
    await clickButton(app, '+ حجز جديد');
    await app.waitFor('[data-testid=new-booking]');
    assert.equal(await warned(), false, 'a Saturday is open');
    await clickCss(app, '[role=dialog] h2 + button');
    await gone(app, '[data-testid=new-booking]');
    await openSettings(app);
  });

  it('shows a template edit in the live preview and in a visit reminder', async (app) => {
    const editor = '[data-template=reminder]';
    const save = async () => app.driver.findElement(By.xpath(`//*[@data-template='reminder']//button[normalize-space(.)='حفظ النص']`));
    assert.equal(await (await save()).isEnabled(), false, 'nothing to save right after opening');
    await typeInto(app, `${editor} textarea`, 'أهلاً  — موعدك {الوقت} في {اسم الصالون}');
    // A chip goes where the caret is: just after "أهلاً ".
    await app.evaluate(`document.querySelector(arguments[0]).setSelectionRange(6, 6);`, `${editor} textarea`);
    await clickCss(app, `${editor} [data-token=customer_name]`);
    const typed = 'أهلاً {اسم الزبون} — موعدك {الوقت} في {اسم الصالون}';
    assert.equal(await (await app.waitFor(`${editor} textarea`)).getAttribute('value'), typed);
    await waitForText(app, `${editor} [data-testid=template-preview]`, 'أهلاً أحمد العلي — موعدك 18:00 في صالون النخبة');
    await clickButton(app, 'حفظ النص');
    await waitForText(app, `${editor} h3 + span`, '✓ محفوظة');
    assert.equal(await (await save()).isEnabled(), false);
    assert.equal(await storedSetting(app, 'wa_template_reminder'), typed);
    await atBothSizes(app, 'settings-templates');

    // The saved text is what a visit's reminder sends, also after the program starts again.
    const today = await app.evaluate<string>(`const d = new Date();
      return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
    await app.insertRow('customers', { id: 'wa-customer', name: 'سمير', phone: '0944 123 456' });
    await app.insertRow('appointments', {
      id: 'wa-visit', customer_id: 'wa-customer', date: today, start_time: '10:30', duration_minutes: 30, status: 'booked',
      source: 'phone', total_amount: 0, discount: 0, final_amount: 0 });
    await app.driver.navigate().refresh();
    await signIn(app);
    await clickCss(app, '[data-testid=sidebar] button[data-page=appointments]');
    const reminder = await (await app.waitFor('[data-testid=appointment-card][data-appointment=wa-visit]'))
      .findElement(By.xpath(`.//button[normalize-space(.)='💬 تذكير واتساب']`));
    await reminder.click();
    let link: string | undefined;
    await app.driver.wait(async () => (link = opener.opened().find((line) => line.includes('963944123456'))) !== undefined,
                          20_000, 'the opener got no WhatsApp link');
    assert.equal(new URL(link as string).searchParams.get('text'), 'أهلاً سمير — موعدك 10:30 في صالون النخبة');
    await openSettings(app);
  });

  it('adds a custom user with two pages, and keeps the last owner an owner', async (app) => {
    // Old log entries for the log test, read into the store when the user is added.
    for (const [n, entity] of ['customer', 'payable', 'customer'].entries()) {
      await app.insertRow('activity_log', {
        id: `old-${n}`, action: n === 1 ? 'add' : 'delete', entity_type: entity, details: `قديم ${n}`,
        created_at: `2020-01-0${n + 1}T10:00:00.000Z` });
    }
    // A deactivated account holding the owner's PIN, which may therefore not come back.
    await app.insertRow('users', {
      id: 'old-cashier', username: 'cashier', display_name: 'أمين الصندوق', pin_hash: hashPin(pinConfig.defaultPin),
      role: 'reception', is_active: 0, created_at: '2021-01-01T00:00:00.000Z' });
    await clickButton(app, '+ إضافة مستخدم');
    await app.waitFor('[data-testid=user-form]');
    await typeInto(app, '[data-field=display_name]', 'ليلى');
    await typeInto(app, '[data-field=username]', 'laila');
    await clickCss(app, '[data-testid=user-form] [data-role=custom]');
    await clickCss(app, '[data-page-choice=reports]');
    await clickCss(app, '[data-page-choice=activity]');
    await waitForText(app, '[data-testid=custom-pages] span', 'أقسام المستخدم المخصص (2 مختار)');
    await typeInto(app, '[data-field=pin]', '25a80');
    assert.equal(await (await app.waitFor('[data-field=pin]')).getAttribute('value'), '2580');
    await atBothSizes(app, 'user-form');
    assert.deepEqual(await overflowing(app), []);
    await clickButton(app, 'إضافة المستخدم');
    await gone(app, '[data-testid=user-form]');

    const users = await app.rows('users');
    const laila = users.find((u) => u.username === 'laila');
    assert.ok(laila, 'the account is stored');
    assert.equal(laila.pin_hash, hashPin('2580'), 'the PIN is stored as its hash');
    assert.deepEqual([laila.role, JSON.parse(String(laila.allowed_pages))], ['custom', ['dashboard', 'reports', 'activity']]);
    await waitForText(app, `[data-user="${String(laila.id)}"]`, /ليلى\s*مخصص[^]*@laila · نشط/);

    const owner = users.find((u) => u.role === 'owner');
    assert.ok(owner);
    const ownerRow = `[data-user="${String(owner.id)}"]`;
    await clickCss(app, `${ownerRow} button:nth-of-type(1)`);
    await clickCss(app, '[data-testid=user-form] [data-role=manager]');
    await clickButton(app, 'حفظ التعديلات');
    await waitForText(app, '[data-testid=user-form] [role=alert]', 'لا يمكن تغيير دور آخر مالك نشط في النظام.');
    await clickCss(app, '[role=dialog] h2 + button');
    await gone(app, '[data-testid=user-form]');
    const ownerNow = JSON.parse(String(answer(await app.invoke('get_by_id', { collection: 'users', id: owner.id })))) as Record<string, unknown>;
    assert.equal(ownerNow.role, 'owner', 'nothing written');

    await clickCss(app, `${ownerRow} button:nth-of-type(2)`);
    assert.equal(await alertText(app), 'لا يمكنك تعطيل حسابك الحالي.');
    await clickCss(app, '[data-user=old-cashier] button:nth-of-type(2)');
    assert.equal(await alertText(app), 'لا يمكن تفعيل هذا الحساب: رقمه السري مستخدم لحساب نشط آخر — غيّر رقمه السري أولاً.');
    await waitForText(app, '[data-user=old-cashier]', /@cashier · معطّل/);

    const lailaRow = `[data-user="${String(laila.id)}"]`;
    await clickCss(app, `${lailaRow} button:nth-of-type(2)`);
    assert.equal(await alertText(app), 'تعطيل المستخدم "ليلى"؟ لن يتمكن من تسجيل الدخول.');
    await waitForText(app, lailaRow, /@laila · معطّل/);
    await clickCss(app, `${lailaRow} button:nth-of-type(2)`);
    await waitForText(app, lailaRow, /@laila · نشط/);

    await signOut(app);
    await signIn(app, '2580');
    const pages = await app.evaluate<string[]>(
      `return [...document.querySelectorAll('[data-testid=sidebar] button[data-page]')].map((b) => b.dataset.page);`);
    assert.deepEqual(pages, ['dashboard', 'reports', 'activity']);
  });

  it('lists, filters and purges the activity log for the user granted it', async (app) => {
    await clickCss(app, '[data-testid=sidebar] button[data-page=activity]');
    await waitForText(app, 'main h1', 'سجل العمليات');
    const total = Number((await waitForText(app, '[data-testid=activity-count]', /^\d+ عملية مسجلة$/)).split(' ')[0]);
    assert.ok(total >= 5, `${total} entries`);
    const options = await app.evaluate<string[]>(`return [...document.querySelectorAll('[data-testid=activity-kind] option')].map((o) => o.textContent);`);
    assert.deepEqual(options.slice(0, 1), ['كل الأنواع']);
    assert.ok(options.includes('payable') && options.includes('زبون') && options.includes('مستخدم'), options.join(', '));
    await (await app.waitFor('[data-testid=activity-kind]')).findElement(By.css('option[value=customer]')).click();
    await waitForText(app, '[data-testid=activity-count]', '2 عملية مسجلة');
    await waitForText(app, '[data-testid=activity-list] li:first-child', /^حذف\s*زبون — قديم 2\s*النظام\s*03\/01\/2020 \d\d:\d\d\s*$/);

    await clickButton(app, '🧹 تنظيف السجل');
    await waitForText(app, '[data-testid=purge-preview]', `سيُحذف 3 عملية، ويبقى ${total - 3} عملية حديثة.`);
    await atBothSizes(app, 'activity-purge');
    await clickButton(app, 'حذف العمليات القديمة');
    await gone(app, '[data-testid=purge-dialog]');
    await waitForText(app, '[data-testid=purge-result]', 'حُذفت 3 عملية أقدم من أسبوع');
    // The purged kind is gone from the filter, which falls back to every kind.
    await waitForText(app, '[data-testid=activity-count]', `${total - 2} عملية مسجلة`);
    await waitForText(app, '[data-testid=activity-list] li:first-child', /^حذف\s*النظام — تنظيف سجل العمليات: حذف 3 عملية أقدم من 7 يوماً\s*ليلى/);
    await atBothSizes(app, 'activity-page');
    assert.deepEqual(await overflowing(app), []);
  });
}, { env: { KAVELO_DIALOG_ANSWER: dialogAnswer, ...opener.env } });
