/*
 * The application shell as staff meet it in the real window: the splash,
 * the sign-in keypad, the signed-in layout with its sidebar, header and day
 * navigator, help through the system opener, the pages each role sees, and
 * the owner-PIN recovery dialog.
 *
 * The system opener is replaced by a script that records its arguments
 * (KAVELO_OPENER), so every link the program hands over can be checked.
 */
import assert from 'node:assert/strict';
import { createPrivateKey, sign } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { By } from 'selenium-webdriver';
import { type App, answer, describeApp } from '../harness.ts';
import { clickButton, clickCss, gone, hashPin, pinConfig, pressPin, recordingOpener, signOut, typeInto, waitForText } from '../pageActions.ts';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

const opener = recordingOpener();
const launch = { env: opener.env };

/* The tests' own recovery key pair: only a program built with its public half accepts its codes. */
const testKeySeed = Buffer.alloc(32, 7);
const testKeyPublicHex = 'ea4a6c63e29c520abef5507b132ec5f9954776aebebe7b92421eea691446d22c';
const testKey = createPrivateKey({
  key: Buffer.concat([Buffer.from('302e020100300506032b657004220420', 'hex'), testKeySeed]),
  format: 'der',
  type: 'pkcs8',
});
function recoveryCode(deviceCode: string, pin: string, expiry: string): string {
  const payload = Buffer.from(`recover|${deviceCode}|${pin}|${expiry}|e2e`, 'utf8');
  return `${payload.toString('base64url')}.${sign(null, payload, testKey).toString('base64url')}`;
}

const { opened } = opener;

async function waitOpened(app: App, match: (line: string) => boolean, what: string): Promise<string> {
  let hit: string | undefined;
  await app.driver.wait(async () => (hit = opened().find(match)) !== undefined, 20_000)
    .catch(() => assert.fail(`the opener never got ${what}; it got ${JSON.stringify(opened())}`));
  return hit as string;
}

/* What the signed-in screen offers: the sidebar's sections and pages, the page on screen, the highlighted entry. */
async function layoutOf(app: App) {
  return app.evaluate<{ sections: string[]; pages: string[]; shown: string | null; current: string | null }>(`
    const bar = document.querySelector('[data-testid=sidebar]');
    return {
      sections: [...bar.querySelectorAll('nav > div > div:first-child')].map((e) => e.textContent),
      pages: [...bar.querySelectorAll('button[data-page]')].map((e) => e.dataset.page),
      shown: document.querySelector('main [data-page]')?.dataset.page ?? null,
      current: bar.querySelector('[aria-current=page]')?.dataset.page ?? null,
    };`);
}

async function addUser(app: App, id: string, role: string, pin: string, extra: Record<string, unknown> = {}) {
  await app.insertRow('users', { id, username: id, display_name: `مستخدم ${id}`, pin_hash: hashPin(pin), role, is_active: 1, ...extra });
}

describeApp('the application shell', (it) => {
  describe('start and sign-in', () => {
    it('shows the splash with both logos, then the sign-in keypad with the default-PIN hint', async (app) => {
      const splash = await app.evaluate<{ shown: boolean; logos: string[] }>(`
        const splash = document.querySelector('[data-testid=splash]');
        // The moment the keypad replaces the splash, on the page's own clock.
        new MutationObserver((_, watch) => {
          if (!document.querySelector('[data-testid=keypad]')) return;
          window.e2eKeypadAt = performance.now();
          watch.disconnect();
        }).observe(document.body, { childList: true, subtree: true });
        return { shown: splash !== null, logos: splash ? [...splash.querySelectorAll('img')].map((i) => i.alt) : [] };`);
      assert.deepEqual(splash, { shown: true, logos: ['Tarnwick Soft', 'كافيلو برو'] });
      await app.waitFor('[data-testid=keypad]');
      await gone(app, '[data-testid=splash]');
      // The store starts well within the splash's minimum, which holds it up for 3 seconds from the root's mount.
      const keypadAt = await app.evaluate<number>('return window.e2eKeypadAt;');
      assert.ok(keypadAt >= 3000, `the keypad came ${keypadAt} ms after the page started`);
      await waitForText(app, '[data-testid=default-pin-hint]',
                        `الرمز الافتراضي: ${pinConfig.defaultPin} — يُنصح بتغييره من الإعدادات`);
    });

    it('refuses a wrong PIN with red dots and an empty entry', async (app) => {
      await pressPin(app, pinConfig.defaultPin === '9999' ? '8888' : '9999');
      await waitForText(app, '[role=alert]', 'رمز غير صحيح');
      const dots = await app.evaluate<Array<{ filled: string; red: boolean }>>(`
        return [...document.querySelectorAll('[data-testid=pin-dots] > span')]
          .map((d) => ({ filled: d.dataset.filled, red: d.classList.contains('bg-red-500') }));`);
      assert.deepEqual(dots, Array(4).fill({ filled: 'false', red: true }));
    });

    it('signs the seeded owner in with the default PIN, through the demo offer and the tour', async (app) => {
      // Within the 200 ms before sign-in a fifth digit is ignored, and erasing does not stop the four digits taken.
      const filledAfterErase = await app.evaluate<number>(`
        const keypad = document.querySelector('[data-testid=keypad]');
        for (const key of arguments[0]) {
          [...keypad.querySelectorAll('button')].find((b) => b.textContent === key).click();
          await new Promise((done) => setTimeout(done, 0));
        }
        return document.querySelectorAll('[data-testid=pin-dots] > [data-filled=true]').length;`,
      [...pinConfig.defaultPin, '7', '⌫']);
      assert.equal(filledAfterErase, 3);
      await app.waitFor('[data-testid=demo-offer]');
      // The program runs without its resource folder, so the demo salon cannot load: the offer says so and stays.
      await clickButton(app, '🎬 تحميل السيناريو والتجربة');
      await waitForText(app, '[data-testid=demo-offer] [role=alert]', /^تعذّر تحميل السيناريو التجريبي: .+/);
      await clickButton(app, 'البدء بقاعدة فارغة');
      await gone(app, '[data-testid=demo-offer]');

      await app.waitFor('[data-testid=onboarding]');
      await clickButton(app, 'التالي');
      await waitForText(app, '[data-testid=onboarding] p:last-child', 'خطوة 2 من 5');
      await clickButton(app, 'تخطي الجولة ←');
      await gone(app, '[data-testid=onboarding]');
      assert.equal(answer(await app.invoke('get_setting', { key: 'onboarding_done' })), '"1"');

      assert.deepEqual(await layoutOf(app), {
        sections: ['التشغيل', 'المالية', 'شؤون العاملين', 'النظام', 'من تارنويك سوفت'],
        pages: ['dashboard', 'appointments', 'barbers', 'services', 'packages', 'customers', 'customer_statement',
                'expenses', 'advances', 'debts', 'payables', 'financial_statements', 'cash_box', 'partners',
                'barber_statement', 'closing', 'reports', 'hr', 'hr_reports', 'settings', 'activity'],
        shown: 'dashboard',
        current: 'dashboard',
      });
      await waitForText(app, 'main h1', 'الرئيسية');
      await waitForText(app, '[data-testid=user-name]', 'مدير الصالون');
    });

    it('lays the signed-in screen out right to left in Cairo, nothing overlapping', async (app) => {
      await clickCss(app, '[data-testid=sidebar] button[data-page=settings]');
      await waitForText(app, 'main h1', 'إعدادات التطبيق والنسخ الاحتياطي');
      const shot = await app.screenshot('signed-in-layout');
      console.log(`signed-in layout: ${shot}`);
      const geometry = await app.evaluate<Record<string, unknown>>(`
        const box = (css) => document.querySelector(css).getBoundingClientRect();
        const sidebar = box('[data-testid=sidebar]'), header = box('[data-testid=header]'), main = box('main');
        const title = document.querySelector('main h1'), help = box('main h1 + button');
        await document.fonts.ready;
        return {
          sidebarOnTheRight: Math.round(sidebar.right) === innerWidth && sidebar.left > 0,
          headerBesideSidebar: header.right <= sidebar.left && header.left === 0,
          mainBelowHeader: main.top >= header.bottom && main.right <= sidebar.left,
          helpBesideTitle: help.right <= title.getBoundingClientRect().left,
          font: getComputedStyle(title).fontFamily.split(',')[0].replace(/"/g, '').trim(),
          cairoLoaded: document.fonts.check('700 16px Cairo', 'كافيلو'),
          direction: getComputedStyle(document.querySelector('main')).direction,
          sidebarFitsItsEntries: [...document.querySelectorAll('[data-testid=sidebar] button')]
            .every((b) => b.scrollWidth <= b.clientWidth),
          navigatorFitsHeader: box('[data-testid=date-navigator]').left >= box('[data-testid=header] > div:last-child').right,
        };`);
      assert.deepEqual(geometry, {
        sidebarOnTheRight: true, headerBesideSidebar: true, mainBelowHeader: true, helpBesideTitle: true,
        font: 'Cairo', cairoLoaded: true, direction: 'rtl', sidebarFitsItsEntries: true, navigatorFitsHeader: true,
      });
    });
  });

  describe('in the window', () => {
    it('formats money with Arabic digits and separators', async (app) => {
      // The real formatter, bundled from the interface's source and run by the window's own engine.
      const bundled = await build({
        entryPoints: [join(repo, 'ui', 'src', 'shell', 'formatMoney.ts')],
        bundle: true, write: false, format: 'iife', globalName: 'money', platform: 'browser',
      });
      const source = bundled.outputFiles[0]?.text ?? '';
      const cases: Array<[number, string, string]> = [
        [1500, 'SYP', '١٬٥٠٠ ل.س'],
        [1500.75, 'USD', '١٬٥٠٠٫٧٥ $'],
        [1234567.5, 'SYP', '١٬٢٣٤٬٥٦٨ ل.س'],
        [-2.5, 'SYP', '\u061c-٣ ل.س'],
        [0.005, 'TRY', '٠٫٠١ ₺'],
        [10, 'EUR', '١٠ EUR'],
      ];
      const shown = await app.evaluate<string[]>(`${source}
        return arguments[0].map(([amount, currency]) => money.formatMoney(amount, currency));`, cases);
      console.log(`formatMoney in the window: ${JSON.stringify(shown)}`);
      assert.deepEqual(shown, cases.map(([, , text]) => text));
    });

    it('opens the general help locally and a page help missing locally from the online guide', async (app) => {
      const helpDir = join(dirname(app.programPath), 'resources', 'help');
      mkdirSync(helpDir, { recursive: true });
      writeFileSync(join(helpDir, 'index.html'), '<!doctype html><title>مساعدة</title>');
      await clickCss(app, '[aria-label="المساعدة — دليل مستخدم كافيلو برو"]');
      await waitOpened(app, (l) => l === join(helpDir, 'index.html'), 'the local general help');
      await clickCss(app, 'main [aria-label="مساعدة: إعدادات التطبيق"]');
      await waitOpened(app, (l) => /^https:\/\/.+\/kavelopro\/help\/20\.html$/.test(l), 'the online settings help');
    });

    it('marks the days with appointments in the month calendar and selects a day from it', async (app) => {
      const today = await app.evaluate<string>(`
        const d = new Date();
        return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
      const busy = `${today.slice(0, 8)}10`, free = `${today.slice(0, 8)}11`;
      for (const id of ['e2e-a1', 'e2e-a2']) {
        await app.insertRow('appointments', {
          id, customer_id: 'walk_in', date: busy, start_time: '10:00', duration_minutes: 30, status: 'cancelled' });
      }
      await clickCss(app, '[data-testid=calendar-button]');
      await app.waitFor('[data-testid=month-calendar]');
      const titleOf = async (date: string) =>
        (await app.driver.findElement(By.css(`[data-date="${date}"]`))).getAttribute('title');
      // The counts arrive after the calendar opens.
      await app.driver.wait(async () => (await titleOf(busy)) === '2 موعداً في هذا اليوم', 20_000)
        .catch(async () => assert.fail(`the busy day reads ${await titleOf(busy)}`));
      assert.equal(await titleOf(free), 'لا مواعيد');
      await clickCss(app, `[data-date="${busy}"]`);
      await gone(app, '[data-testid=month-calendar]');
      const field = await app.waitFor('[data-testid=date-navigator] input');
      const shownAs = (date: string) => `${date.slice(8)}/${date.slice(5, 7)}/${date.slice(0, 4)}`;
      assert.equal(await field.getAttribute('value'), shownAs(busy));
      await clickButton(app, 'اليوم');
      await app.driver.wait(async () => (await field.getAttribute('value')) === shownAs(today), 20_000);
    });
  });

  describe('roles', () => {
    it('shows a reception user only its pages, and a user without a page the dashboard instead', async (app) => {
      await addUser(app, 'reception-e2e', 'reception', '2468');
      await addUser(app, 'custom-e2e', 'custom', '1357', { allowed_pages: '["settings"]' });
      const cases: Array<[string, string, Awaited<ReturnType<typeof layoutOf>>]> = [
        ['2468', 'reception', {
          sections: ['التشغيل', 'شؤون العاملين', 'من تارنويك سوفت'],
          pages: ['dashboard', 'appointments', 'customers', 'hr'],
          shown: 'appointments',
          current: 'appointments',
        }],
        // "+ حجز جديد" asks for the appointments page, which this user may not open.
        ['1357', 'custom', {
          sections: ['التشغيل', 'من تارنويك سوفت'],
          pages: ['dashboard'],
          shown: 'dashboard',
          current: null,
        }],
      ];
      for (const [pin, who, expected] of cases) {
        await signOut(app);
        await pressPin(app, pin);
        await app.waitFor('[data-testid=sidebar]');
        await clickButton(app, '+ حجز جديد');
        await waitForText(app, 'main h1', expected.shown === 'dashboard' ? 'الرئيسية' : 'مواعيد الزبائن (0)');
        assert.deepEqual(await layoutOf(app), expected, who);
        if (expected.shown === 'appointments') {
          // The appointments page answers the request with the booking dialog.
          await clickCss(app, '[role=dialog][aria-label="حجز جديد"] button');
          await gone(app, '[data-testid=new-booking]');
        }
      }
      await signOut(app);
    });
  });

  describe('owner-PIN recovery', () => {
    it('shows the device code, and no channel to the maker that the build does not configure', async (app) => {
      const deviceCode = String(answer(await app.invoke('get_device_code')));
      assert.match(deviceCode, /^[0-9A-Z]{4}(-[0-9A-Z]{4}){3}$/);
      await clickButton(app, 'نسيت رمز الدخول؟');
      await waitForText(app, '[data-testid=device-code]', deviceCode);
      const heading = await app.evaluate<{ text: string; color: string; panel: string }>(`
        const h = document.querySelector('[role=dialog] h2');
        return { text: h.innerText, color: getComputedStyle(h).color,
                 panel: getComputedStyle(document.querySelector('[role=dialog]')).backgroundColor };`);
      assert.equal(heading.text, 'استعادة رمز الدخول');
      assert.notEqual(heading.color, heading.panel, 'the dialog title is drawn in the colour of its panel');
      // config/maker.json ships with an e-mail address and without a WhatsApp number.
      const channels = await app.evaluate<string[]>(
        "return [...document.querySelectorAll('[role=dialog] .flex-wrap button')].map((b) => b.innerText);");
      assert.deepEqual(channels, ['📧 بريد إلكتروني', '📋 نسخ النص']);
    });

    it('refuses codes the maker did not sign, and the owner PIN stays', async (app) => {
      const deviceCode = String(answer(await app.invoke('get_device_code')));
      const field = await app.waitFor('#recovery-code');
      const cases: Array<[string, string]> = [
        ['   ', 'يرجى إدخال كود الاستعادة'],
        ['no-dot-at-all', 'صيغة كود الاستعادة غير صحيحة'],
        [`\n ${recoveryCode(deviceCode, '8642', '2999-12-31')} \n`, 'كود الاستعادة غير صالح أو مزوّر'],
      ];
      for (const [code, refusal] of cases) {
        await typeInto(app, field, code);
        await clickButton(app, '🔓 إعادة تعيين رمز الدخول');
        await waitForText(app, '[role=dialog] [role=alert]', refusal);
      }
      await clickButton(app, '✕');
      await gone(app, '[role=dialog]');
      await pressPin(app, pinConfig.defaultPin);
      await waitForText(app, '[data-testid=user-name]', 'مدير الصالون');
      await signOut(app);
    });
  });
}, launch);

/*
 * Resetting for real needs a program built with the tests' public key
 * (cmake -DKAVELO_RECOVERY_PUBKEY=<testKeyPublicHex>), named by
 * KAVELO_E2E_TESTKEY_PROGRAM; the maker's own signing key is never at hand.
 */
const testKeyProgram = process.env['KAVELO_E2E_TESTKEY_PROGRAM'];
if (testKeyProgram === undefined) {
  describe('owner-PIN reset with a code signed by the tests\' key', { skip: `KAVELO_E2E_TESTKEY_PROGRAM is not set (a build with the key ${testKeyPublicHex})` }, () => undefined);
} else {
  describeApp('owner-PIN reset with a code signed by the tests\' key', (it) => {
    // This build also carries the tests' maker contacts (e2e/maker-test.json).
    it('sends the request with the device code by WhatsApp and e-mail', async (app) => {
      const deviceCode = String(answer(await app.invoke('get_device_code')));
      await clickButton(app, 'نسيت رمز الدخول؟');
      await waitForText(app, '[data-testid=device-code]', deviceCode);
      await clickButton(app, '💬 واتساب');
      const chat = new URL(await waitOpened(app, (l) => l.startsWith('https://wa.me/'), 'the WhatsApp link'));
      assert.equal(chat.pathname, '/10000000001');
      await clickButton(app, '📧 بريد إلكتروني');
      const mail = new URL(await waitOpened(app, (l) => l.startsWith('mailto:'), 'the e-mail link'));
      assert.equal(mail.pathname, 'help@maker.test');
      for (const [what, text] of [['WhatsApp', chat.searchParams.get('text')], ['e-mail', mail.searchParams.get('body')]]) {
        assert.match(String(text), new RegExp(`^السلام عليكم[^]*\\nالتطبيق: كافيلو برو — الإصدار 2\\.0\\.0\\nرمز الجهاز: ${deviceCode}\\n`), String(what));
      }
      assert.equal(mail.searchParams.get('subject'), 'طلب استعادة رمز الدخول — تطبيق «كافيلو برو»');
      await waitForText(app, '[role=dialog] p.text-center', 'للتواصل: الموقع maker.test · البريد الإلكتروني help@maker.test · واتساب +10000000001 · الهاتف +1 000 000 0002');
      await clickButton(app, '✕');
      await gone(app, '[role=dialog]');
    });

    it('resets the owner PIN from the sign-in screen, and the new PIN signs in', async (app) => {
      await app.waitFor('[data-testid=keypad]');
      const deviceCode = String(answer(await app.invoke('get_device_code')));
      const today = await app.evaluate<string>(`
        const d = new Date();
        return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
      await clickButton(app, 'نسيت رمز الدخول؟');
      await (await app.waitFor('#recovery-code')).sendKeys(` ${recoveryCode(deviceCode, '8642', today)}\n`);
      await clickButton(app, '🔓 إعادة تعيين رمز الدخول');
      await waitForText(app, '[data-testid=pin-recovery-done] p', '✓ تمت إعادة تعيين رمز الدخول بنجاح. يمكنك الآن الدخول بالرمز الجديد.');
      const stored = await app.rows('users');
      assert.deepEqual(stored.map((u) => u.pin_hash), [hashPin('8642')]);
      await clickButton(app, 'العودة لتسجيل الدخول');
      await gone(app, '[role=dialog]');
      await pressPin(app, pinConfig.defaultPin);
      await waitForText(app, '[role=alert]', 'رمز غير صحيح');
      await pressPin(app, '8642');
      await waitForText(app, '[data-testid=user-name]', 'مدير الصالون');
    });
  }, { ...launch, program: testKeyProgram });
}
