/*
 * The salon's data through its backups in the real window: a manual backup
 * saved through the native dialog and restored into a fresh installation,
 * the wipe and the demo salon behind their typed confirmations, the close
 * prompt with the automatic backup and its pruning, and the database moved
 * to another folder with the restart that follows.
 *
 * Native dialogs are answered through the test hook (KAVELO_DIALOG_ANSWER).
 */
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { type App, answer, describeApp, type Row } from '../harness.ts';
import {
  answerDialog, atBothSizes, clickButton, escaped, gone, lookAtDialog, openSettings, signIn, typeInto, waitForStatus, waitForText,
} from '../pageActions.ts';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const work = mkdtempSync(join(tmpdir(), 'kavelo-backups-'));
after(() => rmSync(work, { recursive: true, force: true }));
const dialogAnswer = join(work, 'answer');
const launch = { env: { KAVELO_DIALOG_ANSWER: dialogAnswer } };
const savedBackup = join(work, 'نسخة الصالون.json');

const dataRoot = (app: App): string => join(app.dataHome, 'com.tarnwick.kavelo-pro');
/* Through both steps of a typed confirmation to acting without a backup; with a label, each step is looked at. */
async function actTyped(app: App, testId: string, word: string, act: string, label?: string): Promise<void> {
  await app.waitFor(`[data-testid=${testId}][data-step="1"]`);
  if (label !== undefined) await lookAtDialog(app, `${label}-warning`);
  await clickButton(app, 'فهمت المخاطر — متابعة');
  await app.waitFor(`[data-testid=${testId}][data-step="2"]`);
  await typeInto(app, `[data-testid=${testId}] input`, `${word.slice(0, -1)}x`);
  assert.equal(await (await app.waitFor(`[data-testid=${testId}] button`)).isEnabled(), false, 'a wrong word acts on nothing');
  await typeInto(app, `[data-testid=${testId}] input`, `  ${word} `);
  if (label !== undefined) await lookAtDialog(app, `${label}-typed`);
  await clickButton(app, act);
}

/* The same, and the action succeeded: the confirmation is gone. */
async function confirmTyped(app: App, testId: string, word: string, act: string, label: string): Promise<void> {
  await actTyped(app, testId, word, act, label);
  await gone(app, `[data-testid=${testId}]`);
}

/* A click that ends the window: left to the page, so the driver's answer is not lost with the window. */
async function clickLeavingTheWindow(app: App, testId: string, text: string): Promise<void> {
  // The button may still be disabled for a moment after a cancelled dialog: wait until it is enabled.
  const found = await app.driver.wait(async () => app.driver.executeScript<boolean>(`
    const button = [...document.querySelectorAll('[data-testid=' + arguments[0] + '] button')]
      .find((b) => b.textContent.trim() === arguments[1] && !b.disabled);
    if (button) setTimeout(() => button.click(), 100);
    return !!button;`, testId, text), 20_000).catch(() => false);
  assert.ok(found, `no button ${text}`);
}

const customer = (id: string, name: string) =>
  ({ id, name, phone: '0944 000 111', visit_count: 3, total_paid: 45_000, created_at: '2026-03-01T10:00:00.000Z' });

describeApp('backups, the wipe, the demo salon and closing', (it) => {
  it('saves the whole database to the file named in the save dialog', async (app) => {
    await signIn(app);
    await app.insertRow('customers', customer('c1', 'سامر الحلبي'));
    answer(await app.invoke('set_setting', { key: 'salon_name', value: 'صالون الأمل' }));
    await openSettings(app);
    await atBothSizes(app, 'settings-backup-cards');

    await clickButton(app, '💾 حفظ نسخة احتياطية');
    const asked = await answerDialog(dialogAnswer, savedBackup);
    assert.match(JSON.stringify(asked), /kavelo-pro-backup-\d{4}-\d{2}-\d{2}\.json/);
    await waitForStatus(app, `تم حفظ النسخة الاحتياطية في:\n${savedBackup}`);
    const text = readFileSync(savedBackup, 'utf8');
    assert.ok(text.startsWith('{\n  "app": "kavelo-pro"'), 'indented by two spaces');
    const backup = JSON.parse(text) as { data: Record<string, Row[]> };
    assert.deepEqual(backup.data.customers?.find((row) => row.id === 'c1')?.name, 'سامر الحلبي');
  });

  it('wipes the business data and keeps the users and settings', async (app) => {
    const users = await app.rows('users');
    const settings = await app.rows('application_settings');
    await clickButton(app, '🗑️ تصفير قاعدة البيانات');
    await confirmTyped(app, 'wipe-confirm', 'تصفير', 'تصفير بدون حفظ نسخة', 'wipe');
    await waitForStatus(app, 'تم تصفير بيانات العمل بنجاح.\nبقيَ المستخدمون وكلمات المرور والإعدادات والعملات دون تغيير.');
    assert.deepEqual((await app.rows('customers')).map((row) => row.id), ['walk_in']);
    assert.deepEqual(await app.rows('users'), users);
    assert.deepEqual(await app.rows('application_settings'), settings);
    assert.deepEqual((await app.rows('activity_log')).map((row) => row.action), ['wipe']);
  });

  it("names a file the host's JSON reader refuses as no JSON before the reader's words, and replaces nothing", async (app) => {
    const kept = async () => [await app.rows('users'), await app.rows('customers'), await app.rows('application_settings')];
    const before = await kept();
    const status = '[data-testid=settings-status]';
    const resources = join(dirname(app.programPath), 'resources');
    mkdirSync(resources, { recursive: true });
    const demoFiles: Array<[string, string]> = [
      ['{"data": {}}\0 this is not JSON {{{',
       'parse error at line 1, column 13: syntax error while parsing value - unexpected control character U+0000 (NUL); expected end of input'],
      ['{"data": {"customers": [{"id": "c9", "total_paid": 1e400}]}}', "number overflow parsing '1e400'"],
    ];
    for (const [text, reason] of demoFiles) {
      writeFileSync(join(resources, 'aleppo-demo.json'), text);
      await clickButton(app, '🎬 تحميل السيناريو التجريبي');
      await actTyped(app, 'demo-confirm', 'سيناريو', 'تحميل بدون حفظ نسخة');
      await waitForStatus(app, `فشل تحميل السيناريو: الملف ليس JSON صالحاً: ${reason}`);
      await clickButton(app, 'تراجع — لا أريد التحميل');
      await gone(app, '[data-testid=demo-confirm]');
    }

    // A lone surrogate passes the page's own reading of the file, not the host's.
    const damaged = join(work, 'نسخة تالفة.json');
    writeFileSync(damaged, '{"app": "kavelo-pro", "data": {"customers": [{"id": "c9", "name": "\\ud800", "created_at": "x"}]}}');
    await clickButton(app, '⬆️ اختيار ملف للاستعادة');
    await answerDialog(dialogAnswer, damaged);
    await actTyped(app, 'restore-confirm', 'استعادة', 'استعادة بدون حفظ نسخة');
    await waitForText(app, status, new RegExp(`^${escaped('فشلت الاستعادة: الملف ليس JSON صالحاً: parse error at line 1, column ')}\\d+: syntax error while parsing value - invalid string: surrogate U\\+D800`));
    await clickButton(app, 'تراجع — العودة للتحذير');
    await clickButton(app, 'إلغاء');
    await gone(app, '[data-testid=restore-confirm]');
    assert.deepEqual(await kept(), before);
  });

  it('loads the demo salon, whose day the appointments page then shows', async (app) => {
    const resources = join(dirname(app.programPath), 'resources');
    mkdirSync(resources, { recursive: true });
    copyFileSync(join(repo, 'host', 'resources', 'aleppo-demo.json'), join(resources, 'aleppo-demo.json'));
    await clickButton(app, '🎬 تحميل السيناريو التجريبي');
    await confirmTyped(app, 'demo-confirm', 'سيناريو', 'تحميل بدون حفظ نسخة', 'demo');
    await waitForStatus(app, '✓ تم تحميل سيناريو حلب التجريبي بنجاح!\n8 حلاقين · 100 زبون · 1,800+ موعد · 30 يوم بيانات');
    assert.equal((await app.rows('barbers')).length, 8);
    // The demo's own owner is signed in now, and the demo's settings have never seen the tour.
    await app.waitFor('[data-testid=onboarding]');
    await clickButton(app, 'تخطي الجولة ←');
    await gone(app, '[data-testid=onboarding]');
    // The sidebar holds more pages than the window's height: its first entry is scrolled away.
    await app.evaluate(`document.querySelector('[data-testid=sidebar] button[data-page=appointments]').click();`);
    await app.waitFor('[data-testid=appointment-card]');
    const today = new Date(Date.now() - new Date().getTimezoneOffset() * 60_000).toISOString().slice(0, 10);
    const due = await app.rows('appointments', { date: today });
    assert.ok(due.length > 0, 'the demo has appointments today');
    await waitForText(app, 'main h1', new RegExp(`\\(${due.length}\\)`));
  });

  it('asks before closing, and closing writes the automatic backup and prunes to the count', async (app) => {
    const folder = join(dataRoot(app), 'Backups');
    mkdirSync(folder, { recursive: true });
    const old = ['1000000001', '1000000002', '1000000003', '1000000004'].map((s) => `kavelo_pro_backup_${s}.json`);
    for (const name of old) writeFileSync(join(folder, name), '{}');
    writeFileSync(join(folder, 'kavelo-pro-backup-2026-01-01.json'), '{}'); // a manual one, never pruned
    answer(await app.invoke('set_setting', { key: 'auto_backup_count', value: '3' }));

    answer(await app.invoke('shell:event.emit', { event: 'window:close-requested' }));
    await app.waitFor('[data-testid=close-prompt]');
    await lookAtDialog(app, 'close-prompt');
    await clickButton(app, '💾 نسخ احتياطي ثم إغلاق');
    await answerDialog(dialogAnswer, null);
    await app.waitFor('[data-testid=close-prompt]');
    assert.equal(await app.evaluate<boolean>(`return !!document.querySelector('[data-testid=close-prompt] [role=alert]');`), false,
                 'a cancelled save closes nothing and says nothing');
    assert.equal(existsSync(join(folder, old[3] as string)), true, 'nothing written yet');

    await clickLeavingTheWindow(app, 'close-prompt', 'إغلاق بدون نسخ احتياطي');
    let names: string[] = [];
    await app.driver.wait(async () => {
      names = readdirSync(folder).sort();
      // The backup is written before the old ones are pruned: wait for both.
      const automatic = names.filter((name) => name.startsWith('kavelo_pro_backup_'));
      return automatic.some((name) => !old.includes(name)) && automatic.length <= 3;
    }, 20_000).catch(() => assert.fail(`no automatic backup pruned to the count in ${names.join(', ')}`));
    const fresh = names.filter((name) => name.startsWith('kavelo_pro_backup_'));
    assert.deepEqual(fresh.slice(0, 2), old.slice(2), 'the two newest old ones stay beside the new one');
    assert.equal(fresh.length, 3);
    assert.ok(names.includes('kavelo-pro-backup-2026-01-01.json'));
    const written = readFileSync(join(folder, fresh[2] as string), 'utf8');
    assert.ok(!written.includes('\n'), 'compact');
    assert.equal((JSON.parse(written) as { app: string }).app, 'kavelo-pro');
  });
}, launch);

/* Processes that run this program file, with what they hold open. */
function programProcesses(program: string): { pid: number; files: string[] }[] {
  const found: { pid: number; files: string[] }[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== program) continue;
      const files = readdirSync(`/proc/${entry}/fd`).map((fd) => {
        try {
          return readlinkSync(`/proc/${entry}/fd/${fd}`);
        } catch {
          return '';
        }
      });
      found.push({ pid: Number(entry), files });
    } catch {
      // gone, or not ours to read
    }
  }
  return found;
}

describeApp('restoring into a fresh installation and moving the database', (it) => {
  it('asks before closing over the sign-in screen too, and stays on cancel', async (app) => {
    await app.waitFor('[data-testid=keypad]');
    answer(await app.invoke('shell:event.emit', { event: 'window:close-requested' }));
    await app.waitFor('[data-testid=close-prompt]');
    await clickButton(app, 'إلغاء — البقاء في التطبيق');
    await gone(app, '[data-testid=close-prompt]');
    await app.waitFor('[data-testid=keypad]');
  });

  it('restores the saved backup row for row', async (app) => {
    await signIn(app);
    await openSettings(app);
    await clickButton(app, '⬆️ اختيار ملف للاستعادة');
    await answerDialog(dialogAnswer, savedBackup);
    await app.waitFor('[data-testid=restore-confirm][data-step="1"]');
    await clickButton(app, 'فهمت المخاطر — متابعة');
    await clickButton(app, 'تراجع — العودة للتحذير');
    await app.waitFor('[data-testid=restore-confirm][data-step="1"]');
    await clickButton(app, 'فهمت المخاطر — متابعة');
    await typeInto(app, '[data-testid=restore-confirm] input', 'استعادة');
    await clickButton(app, 'استعادة بدون حفظ نسخة');
    await waitForStatus(app, 'تمت استعادة البيانات بنجاح');

    const backup = JSON.parse(readFileSync(savedBackup, 'utf8')) as { data: Record<string, Row[]> };
    const byKey = (list: Row[]) => [...list].sort((a, b) => String(a.id ?? a.key).localeCompare(String(b.id ?? b.key)));
    for (const [collection, saved] of Object.entries(backup.data)) {
      const now = await app.rows(collection);
      const restored = collection === 'activity_log' ? now.filter((row) => row.action !== 'restore') : now;
      assert.deepEqual(byKey(restored), byKey(saved), collection);
    }
  });

  it('moves the database to a chosen folder and starts again on it', async (app) => {
    const target = join(work, 'قاعدة جديدة');
    await clickButton(app, '📦 نقل قاعدة البيانات...');
    await app.waitFor('[data-testid=move-wizard][data-step=intro]');
    await lookAtDialog(app, 'move-intro');
    await clickButton(app, '💾 احفظ نسخة احتياطية الآن (خطوة إلزامية)');
    await answerDialog(dialogAnswer, null);
    await waitForText(app, '[data-testid=move-wizard] [role=alert]', 'أُلغي حفظ النسخة الاحتياطية — حفظها قبل النقل إلزامي حفاظاً على بياناتك.');
    await clickButton(app, '💾 احفظ نسخة احتياطية الآن (خطوة إلزامية)');
    await answerDialog(dialogAnswer, join(work, 'قبل النقل.json'));
    await clickButton(app, 'متابعة ← اختيار المجلد الجديد');
    await clickButton(app, '📂 اختيار مجلد جديد');
    await answerDialog(dialogAnswer, target);
    await waitForText(app, '[data-testid=move-wizard]', new RegExp(escaped(target)));
    await lookAtDialog(app, 'move-choose');
    await clickButton(app, '📦 انقل قاعدة البيانات الآن');
    await app.waitFor('[data-testid=move-wizard][data-step=done]');
    await lookAtDialog(app, 'move-done');
    assert.equal(readFileSync(join(dataRoot(app), 'db_location.txt'), 'utf8'), target);
    const before = programProcesses(app.programPath).map((p) => p.pid);

    await clickLeavingTheWindow(app, 'move-wizard', '🔄 إعادة تشغيل التطبيق الآن');
    const newDb = join(target, 'kavelo_pro.db');
    let restarted: { pid: number; files: string[] } | undefined;
    await app.driver.wait(async () => {
      restarted = programProcesses(app.programPath).find((p) => !before.includes(p.pid) && p.files.includes(newDb));
      return restarted !== undefined;
    }, 30_000).catch(() => assert.fail('no new program process opened the moved database'));
    if (restarted) process.kill(restarted.pid, 'SIGTERM');
  });
}, launch);
