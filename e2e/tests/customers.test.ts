/*
 * The customers page in the real window, on customers the test puts in:
 * contact import through the native dialog, archive and bring back, the
 * protection of a customer with a visit, the photo archive and its limit,
 * the birthdays tab, a list longer than a page, and a customer list carried
 * into a fresh data folder.
 */
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';
import { By } from 'selenium-webdriver';
import { answer, type App, describeApp } from '../harness.ts';
import { answerDialog, atBothSizes, clickButton, gone, openPage, setField, signInFirstRun, typeInto, waitForText } from '../pageActions.ts';

const work = mkdtempSync(join(tmpdir(), 'kavelo-customers-'));
const hook = join(work, 'answer');
const listFile = join(work, 'customers-list.json');
after(() => rmSync(work, { recursive: true, force: true }));

const now = new Date();
const pad = (n: number) => String(n).padStart(2, '0');
const todayBirthday = `1990-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;

const customers = [
  { id: 'c-sami', name: 'سامي الحلبي', phone: '0944111222', birthday: todayBirthday, is_vip: 1 },
  { id: 'c-rami', name: 'رامي العلي', phone: '0955333444', visit_count: 1 },
  { id: 'c-khaled', name: 'خالد', phone: '0933000111' },
  { id: 'c-layla', name: 'ليلى', phone: '0966000222' },
];

const rowCss = (id: string) => `[data-testid=customer-row][data-customer="${id}"]`;

async function rowButton(app: App, id: string, text: string): Promise<void> {
  await app.evaluate(`
    const [css, text] = arguments;
    const button = [...document.querySelector(css).querySelectorAll('button')].find((b) => b.textContent.trim() === text);
    button.click();`, rowCss(id), text);
}

/** Chooses files in the photo dialog's chooser: the images are drawn in the page. */
async function choosePhotos(app: App, files: Array<{ width: number; height: number } | 'text' | 'broken'>): Promise<void> {
  await app.evaluate(`
    const [pictures] = arguments;
    const transfer = new DataTransfer();
    for (const picture of pictures) {
      if (picture === 'text') { transfer.items.add(new File(['hello'], 'notes.txt', { type: 'text/plain' })); continue; }
      if (picture === 'broken') { transfer.items.add(new File(['not a png'], 'broken.png', { type: 'image/png' })); continue; }
      const canvas = document.createElement('canvas');
      canvas.width = picture.width;
      canvas.height = picture.height;
      // Transparent everywhere but a red square in the middle.
      canvas.getContext('2d').fillStyle = '#ff0000';
      canvas.getContext('2d').fillRect(picture.width / 4, picture.height / 4, picture.width / 2, picture.height / 2);
      const blob = await new Promise((done) => canvas.toBlob(done, 'image/png'));
      transfer.items.add(new File([blob], 'photo.png', { type: 'image/png' }));
    }
    const input = document.querySelector('[data-testid=photo-file]');
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));`, files);
}

describeApp('the customers page', (it) => {
  it('lists the customers with the walk-in card and greets today\'s birthday', async (app) => {
    await signInFirstRun(app, async () => {
      for (const customer of customers) await app.insertRow('customers', customer);
      await app.insertRow('appointments', {
        id: 'a-rami', customer_id: 'c-rami', date: '2026-01-05', start_time: '10:00', duration_minutes: 30, status: 'completed',
      });
    });
    await openPage(app, 'customers');
    await waitForText(app, 'main h1', 'قائمة الزبائن (4)');
    await waitForText(app, '[data-testid=walk-in-card]', /زبون غير دائم/);
    await waitForText(app, '[data-testid=page-range]', 'عرض 1–4 من 4');
    await atBothSizes(app, 'customers-list');

    await clickButton(app, '🎂 أعياد الميلاد');
    await waitForText(app, '[data-testid=birthday-row]', /سامي الحلبي[\s\S]*🎉 اليوم![\s\S]*اليوم/);
    await atBothSizes(app, 'customers-birthdays');
    await clickButton(app, 'النشطون (4)');
  });

  it('imports a vCard with an Arabic name through the native dialog: one new, one duplicate', async (app) => {
    const vcard = join(work, 'contacts.vcf');
    writeFileSync(vcard, [
      'BEGIN:VCARD', 'VERSION:3.0', 'FN:نور الهدى', 'TEL;TYPE=CELL:0988 777 666', 'END:VCARD',
      'BEGIN:VCARD', 'VERSION:3.0', 'FN:Sami', 'TEL:+963 944 111 222', 'END:VCARD', '',
    ].join('\r\n'));
    await clickButton(app, '📥 استيراد دفعة');
    await app.waitFor('[data-testid=contacts-import]');
    await atBothSizes(app, 'customers-import-source');
    await clickButton(app, '📇 ملف جهات اتصال (vCard)');
    const asked = await answerDialog(hook, vcard);
    assert.equal(asked.kind, 'open_file');

    const preview = await app.evaluate<Array<{ status: string; text: string }>>(`
      await new Promise((done) => { const t = setInterval(() => document.querySelector('[data-testid=import-rows]') && (clearInterval(t), done()), 25); });
      return [...document.querySelectorAll('[data-testid=import-rows] li')].map((li) => ({ status: li.dataset.status, text: li.innerText.replace(/\\s+/g, ' ').trim() }));`);
    assert.deepEqual(preview, [
      { status: 'new', text: 'نور الهدى 0988 777 666 جديد ✓' },
      { status: 'duplicate', text: 'Sami +963 944 111 222 مكرر — سيُتجاوز' },
    ]);
    await waitForText(app, '[data-testid=import-chips]', /الملف: contacts\.vcf[\s\S]*1 محدد للاستيراد[\s\S]*1 مكرر سيُتجاوز/);
    await atBothSizes(app, 'customers-import-preview');
    await clickButton(app, 'استيراد 1 زبوناً الآن');
    await waitForText(app, '[data-testid=dialog-done]', /تمت إضافة 1 زبوناً إلى قائمة الزبائن بنجاح[\s\S]*وتجاوزنا 1 اسماً مكرراً/);
    await clickButton(app, 'إغلاق');
    await waitForText(app, 'main h1', 'قائمة الزبائن (5)');
    const added = (await app.rows('customers')).find((row) => row.name === 'نور الهدى');
    assert.equal(added?.phone, '0988 777 666');
  });

  it('archives a customer with a reason and brings them back', async (app) => {
    await rowButton(app, 'c-khaled', '🗄️ أرشفة');
    await app.waitFor('[data-testid=archive-dialog]');
    await typeInto(app, '[data-testid=archive-dialog] input', '  سافر  ');
    await atBothSizes(app, 'customers-archive');
    await clickButton(app, 'نعم، أرشف الزبون');
    await gone(app, '[data-testid=archive-dialog]');
    await gone(app, rowCss('c-khaled'));
    await clickButton(app, '🗄️ الأرشيف (1)');
    await waitForText(app, 'main h1', 'الأرشيف (1)');
    await waitForText(app, rowCss('c-khaled'), /مؤرشف[\s\S]*السبب: سافر · أُرشِف في \d{4}-\d{2}-\d{2}/);
    await atBothSizes(app, 'customers-archived');
    await rowButton(app, 'c-khaled', '↩️ إخراج');
    await waitForText(app, 'main', /الأرشيف فارغ/);
    await clickButton(app, 'النشطون (5)');
    await app.waitFor(rowCss('c-khaled'));
    const khaled = (await app.rows('customers')).find((row) => row.id === 'c-khaled');
    assert.equal(khaled?.is_archived, 0);
  });

  it('keeps a customer with a visit and deletes a free one', async (app) => {
    await rowButton(app, 'c-rami', 'حذف');
    await atBothSizes(app, 'customers-delete');
    await clickButton(app, 'نعم، احذف الزبون', '[data-testid=delete-dialog]');
    await waitForText(app, '[data-testid=delete-notice]', 'لا يمكن حذف هذا الزبون لأنه مرتبط بمواعيد مسجلة.');
    await clickButton(app, 'فهمت');
    await gone(app, '[data-testid=delete-dialog]');
    await app.waitFor(rowCss('c-rami'));

    await rowButton(app, 'c-khaled', 'حذف');
    await clickButton(app, 'نعم، احذف الزبون', '[data-testid=delete-dialog]');
    await gone(app, '[data-testid=delete-dialog]');
    await gone(app, rowCss('c-khaled'));
    await waitForText(app, 'main h1', 'قائمة الزبائن (4)');

    // The custom delete lists only customers without history.
    await clickButton(app, '✂️ حذف مخصص');
    const listed = await waitForText(app, '[data-testid=custom-delete]', /تحديد كل النتائج الظاهرة \(3\)/);
    assert.doesNotMatch(listed, /رامي العلي/);
    await atBothSizes(app, 'customers-custom-delete');
    await app.driver.executeScript('document.querySelector("[role=dialog] button").click()');
    await gone(app, '[data-testid=custom-delete]');
  });

  it('stores photos shrunk on white, refuses what is no image and stops at six', async (app) => {
    await rowButton(app, 'c-layla', '📷 صور');
    await waitForText(app, '[data-testid=photo-count]', '0 / 6');
    await atBothSizes(app, 'customers-photos-empty');

    await choosePhotos(app, ['text']);
    await waitForText(app, '[data-testid=customer-photos] [role=alert]', 'الملف المختار ليس صورة.');
    await choosePhotos(app, ['broken']);
    await waitForText(app, '[data-testid=customer-photos] [role=alert]', 'تعذّرت معالجة إحدى الصور، تم تخطّيها.');
    await waitForText(app, '[data-testid=photo-count]', '0 / 6');

    await choosePhotos(app, [{ width: 1600, height: 1200 }, ...Array(6).fill({ width: 300, height: 500 })]);
    await waitForText(app, '[data-testid=customer-photos] [role=alert]', 'لا يمكن إضافة أكثر من 6 صور للزبون الواحد.');
    await waitForText(app, '[data-testid=photo-count]', '6 / 6');
    await waitForText(app, '[data-testid=customer-photos]', /بلغت الحد الأقصى \(6 صور\)/);
    await waitForText(app, '[data-testid=photo-card][data-primary=true]', /★ رئيسية[\s\S]*الأفاتار/);
    await atBothSizes(app, 'customers-photos-full');

    const photos = await app.rows('customer_photos');
    assert.equal(photos.filter((p) => p.customer_id === 'c-layla').length, 6);
    const first = photos.find((p) => p.customer_id === 'c-layla' && p.is_primary === 1);
    const pixel = await app.evaluate<{ width: number; height: number; corner: number[] }>(`
      const image = new Image();
      image.src = 'data:image/jpeg;base64,' + arguments[0];
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.naturalWidth, height: image.naturalHeight, corner: [...context.getImageData(2, 2, 1, 1).data] };`,
      first?.data);
    assert.deepEqual({ width: pixel.width, height: pixel.height }, { width: 640, height: 480 });
    assert.ok(pixel.corner.slice(0, 3).every((v) => v > 240), `the transparent corner is white, got ${pixel.corner}`);

    await clickButton(app, 'إغلاق', '[data-testid=customer-photos]');
    await gone(app, '[data-testid=customer-photos]');
    await app.waitFor(`${rowCss('c-layla')} img`);
  });

  it('exports the customer list with its photos through the save dialog', async (app) => {
    await clickButton(app, '📤 تصدير القائمة');
    await waitForText(app, '[data-testid=customers-export]', /سيُصدَّر الآن: 4 زبوناً/);
    await atBothSizes(app, 'customers-export');
    await clickButton(app, 'اختيار المكان وحفظ القائمة');
    const asked = await answerDialog(hook, listFile);
    assert.equal(asked.kind, 'save_file');
    assert.match(String(asked.default_name), /^قائمة-زبائن-صالون-.+-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}\.json$/);
    await waitForText(app, '[data-testid=dialog-done]', /تمّ حفظ قائمة الزبائن \(4 زبوناً\) بنجاح/);
    await clickButton(app, 'إغلاق');
    assert.ok(existsSync(listFile));
    const saved = JSON.parse(readFileSync(listFile, 'utf8')) as { schema: string; customers: Array<{ name: string; photos: unknown[] }> };
    assert.equal(saved.schema, 'kavelo-pro-customers');
    assert.equal(saved.customers.find((c) => c.name === 'ليلى')?.photos.length, 6);
  });
}, { env: { KAVELO_DIALOG_ANSWER: hook } });

/** The ids of the list's rows once it draws `count` of them. */
async function drawnRows(app: App, count: number): Promise<string[]> {
  let ids: string[] = [];
  await app.driver.wait(async () => {
    ids = await app.evaluate<string[]>("return [...document.querySelectorAll('[data-testid=customer-row]')].map((row) => row.dataset.customer);");
    return ids.length === count;
  }, 20_000).catch(() => assert.fail(`the list draws ${ids.length} rows, not ${count}`));
  return ids;
}

describeApp('a list longer than a page', (it) => {
  it('draws every row of a full page, and of the next, and again after a search', async (app) => {
    const many = Array.from({ length: 130 }, (_, k) => ({
      id: `m${String(k).padStart(3, '0')}`, name: `زبون رقم ${k + 1}`, phone: `0944${String(k).padStart(6, '0')}`, created_at: new Date().toISOString(),
    }));
    await signInFirstRun(app, async () => {
      answer(await app.invoke('bulk_insert', { collection: 'customers', json: JSON.stringify(many) }));
    });
    await openPage(app, 'customers');
    await waitForText(app, '[data-testid=page-range]', 'عرض 1–100 من 130');
    const first = await drawnRows(app, 100);
    await atBothSizes(app, 'customers-long-list');
    await clickButton(app, 'التالي');
    await waitForText(app, '[data-testid=page-range]', 'عرض 101–130 من 130');
    const second = await drawnRows(app, 30);
    assert.deepEqual([...first, ...second].sort(), many.map((customer) => customer.id));

    await clickButton(app, 'السابق');
    await setField(app, 'main [data-page=customers] input', 'رقم 12');
    await waitForText(app, '[data-testid=page-range]', 'عرض 1–11 من 11');
    await drawnRows(app, 11);
    await setField(app, 'main [data-page=customers] input', '');
    await waitForText(app, '[data-testid=page-range]', 'عرض 1–100 من 130');
    assert.deepEqual(await drawnRows(app, 100), first);
  });
});

describeApp('a customer list restored into a fresh data folder', (it) => {
  it('gives back the customers with their photos, and a second restore adds nothing', async (app) => {
    await signInFirstRun(app);
    await openPage(app, 'customers');
    await waitForText(app, 'main', /لا يوجد زبائن بعد/);
    await atBothSizes(app, 'customers-empty');

    await clickButton(app, '📥 استعادة قائمة');
    await clickButton(app, '📂 اختيار ملف قائمة الزبائن');
    await answerDialog(hook, listFile);
    await waitForText(app, '[data-testid=restore-chips]', /4 جديد سيُضاف[\s\S]*0 مكرر سيُتجاوز[\s\S]*6 صورة/);
    await atBothSizes(app, 'customers-restore-preview');
    await clickButton(app, 'استعادة 4 زبوناً الآن');
    await waitForText(app, '[data-testid=dialog-done]', /تمت استعادة 4 زبوناً و6 صورة إلى قائمة الزبائن بنجاح/);
    await clickButton(app, 'إغلاق');
    await waitForText(app, 'main h1', 'قائمة الزبائن (4)');
    await app.waitFor('[data-testid=customer-row] img');
    const restored = (await app.rows('customers')).filter((row) => row.id !== 'walk_in');
    assert.deepEqual(restored.map((row) => row.name).sort(), ['رامي العلي', 'سامي الحلبي', 'ليلى', 'نور الهدى'].sort());
    assert.equal(restored.find((row) => row.name === 'سامي الحلبي')?.is_vip, 1);
    assert.equal((await app.rows('customer_photos')).length, 6);

    await clickButton(app, '📥 استعادة قائمة');
    await clickButton(app, '📂 اختيار ملف قائمة الزبائن');
    await answerDialog(hook, listFile);
    await waitForText(app, '[data-testid=restore-chips]', /0 جديد سيُضاف[\s\S]*4 مكرر سيُتجاوز/);
    const restoreButton = await app.driver.findElement(By.xpath("//button[normalize-space(.)='استعادة 0 زبوناً الآن']"));
    assert.equal(await restoreButton.isEnabled(), false);
    await clickButton(app, 'إلغاء');
    await gone(app, '[data-testid=customers-restore]');
  });

  it('adds and edits a customer through the customer form', async (app) => {
    await clickButton(app, '+ زبون جديد');
    await typeInto(app, '#customer-name', 'مازن');
    await typeInto(app, '#customer-phone', '0999000111');
    await clickButton(app, 'إضافة');
    await waitForText(app, 'main h1', 'قائمة الزبائن (5)');
    const added = (await app.rows('customers')).find((row) => row.name === 'مازن');
    assert.equal(added?.phone, '0999000111');

    await rowButton(app, String(added?.id), 'تعديل');
    await typeInto(app, '#customer-name', 'مازن الشامي');
    await clickButton(app, 'حفظ');
    await waitForText(app, rowCss(String(added?.id)), /مازن الشامي/);
  });

  it('deletes every customer without history after the typed confirmation', async (app) => {
    await clickButton(app, '🗑️ حذف جماعي');
    await waitForText(app, '[data-testid=bulk-delete]', /وعددهم حالياً 5 زبوناً/);
    await clickButton(app, 'فهمت المخاطر — متابعة');
    await typeInto(app, '[data-testid=typed-confirm] input', 'حذ');
    const confirm = await app.driver.findElement(By.xpath("//button[normalize-space(.)='حذف كل الزبائن غير المرتبطين']"));
    assert.equal(await confirm.isEnabled(), false);
    await typeInto(app, '[data-testid=typed-confirm] input', ' حذف ');
    await atBothSizes(app, 'customers-bulk-confirm');
    await clickButton(app, 'حذف كل الزبائن غير المرتبطين');
    await waitForText(app, '[data-testid=delete-result]', /تم حذف 5 زبوناً بنجاح[\s\S]*وبقى 1 زبوناً/);
    await clickButton(app, 'إغلاق', '[data-testid=delete-result]');
    await waitForText(app, 'main', /لا يوجد زبائن بعد/);
    assert.equal((await app.rows('customer_photos')).length, 0);
  });
}, { env: { KAVELO_DIALOG_ANSWER: hook } });
