/*
 * What the shell shows of the maker in the real window: the product
 * catalogue from its cache or built in (the maker's site cannot be reached
 * here), the news and the about dialog. Then the update flow: a newer
 * release served on the loopback update endpoint is offered in the banner, a tampered package is
 * refused with the program file unchanged, and the signed one is downloaded
 * to 100 %, installed over the program and started again.
 *
 * Installing needs a program that trusts the tests' update key (built with
 * KAVELO_UPDATE_PUBKEY, see updateSigning.ts), named by
 * KAVELO_E2E_TESTKEY_PROGRAM.
 */
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { createServer, type Server } from 'node:http';
import { after, describe } from 'node:test';
import { By } from 'selenium-webdriver';
import { type App, answer, describeApp } from '../harness.ts';
import { clickButton, gone, lookAtDialog, openPage, signInFirstRun, waitForText } from '../pageActions.ts';
import { signUpdate, testUpdatePublicKey } from '../updateSigning.ts';

const releasePath = '/kavelopro/latest.json';
const packagePath = '/kavelopro/kavelo-pro';
const updatePort = 8787;

interface Served {
  package: Buffer;
  signature: string;
}

/* The update endpoint the program asks after its HTTPS one; the package goes out in slow chunks. */
async function startUpdateServer(served: () => Served): Promise<Server> {
  const server = createServer((request, response) => {
    const path = (request.url ?? '').split('?')[0];
    if (path === releasePath) {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify({
        version: '2.1.0',
        notes: 'تحسينات في السرعة\nوإصلاحات',
        pub_date: '2026-12-01T09:00:00Z',
        platforms: { 'linux-x86_64': { url: `http://127.0.0.1:${updatePort}${packagePath}`, signature: served().signature } },
      }));
      return;
    }
    if (path !== packagePath) {
      response.writeHead(404).end();
      return;
    }
    const body = served().package;
    response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': body.length });
    const chunk = Math.ceil(body.length / 8);
    let at = 0;
    const next = () => {
      if (at >= body.length) return void response.end();
      response.write(body.subarray(at, at + chunk));
      at += chunk;
      setTimeout(next, 150);
    };
    next();
  });
  // Another run may hold the port for a moment: wait for it.
  for (let attempt = 0; ; attempt++) {
    try {
      await new Promise<void>((listening, failed) => {
        server.once('error', failed);
        server.listen(updatePort, '127.0.0.1', () => {
          server.off('error', failed);
          listening();
        });
      });
      return server;
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EADDRINUSE' || attempt > 120) throw error;
      await new Promise((done) => setTimeout(done, 1000));
    }
  }
}

/* Processes running this very file (a replaced one reads "… (deleted)"). */
function processesRunning(path: string): number[] {
  return readdirSync('/proc').filter((n) => /^\d+$/.test(n)).filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`) === path;
    } catch {
      return false;
    }
  }).map(Number);
}

const testKeyProgram = process.env['KAVELO_E2E_TESTKEY_PROGRAM'];
if (testKeyProgram === undefined) {
  describe('the maker\'s catalogue, news and about, and installing an update', { skip: `KAVELO_E2E_TESTKEY_PROGRAM is not set (a build with KAVELO_UPDATE_PUBKEY=${testUpdatePublicKey})` }, () => undefined);
} else {
  const program = readFileSync(testKeyProgram);
  // Trailing bytes leave the program runnable and make the new file tell itself apart.
  const marker = Buffer.from('\nkavelo-e2e-update-2.1.0\n');
  const good = Buffer.concat([program, marker]);
  const tampered = Buffer.from(good);
  tampered.writeUInt8(tampered.readUInt8(tampered.length - 3) ^ 1, tampered.length - 3);
  let served: Served = { package: tampered, signature: signUpdate(good) };
  const server = await startUpdateServer(() => served);
  after(() => new Promise<void>((closed) => server.close(() => closed())));

  /*
   * What the dialog showed, as it changes, written through the host to a
   * file: the host handles the page's calls in order, so the last text is
   * in the file before the restart that it precedes.
   */
  const recordDialog = (app: App, file: string) => app.evaluate(`
    const [file] = arguments;
    const seen = [];
    new MutationObserver(() => {
      const d = document.querySelector('[data-testid=update-dialog]');
      const text = d ? d.innerText : '';
      if (seen.at(-1) === text) return;
      seen.push(text);
      void window.hostBridge.invoke('write_text_file', { filePath: file, content: JSON.stringify(seen) });
    }).observe(document.body, { subtree: true, childList: true, characterData: true });`, file);

  const cardNames = (app: App) => app.evaluate<string[]>(
    "return [...document.querySelectorAll('[data-testid=product-card] h3')].map((h) => h.innerText);");

  describeApp('the maker\'s catalogue, news and about, and installing an update', (it) => {
    it('shows the catalogue built in or from its cache, the news and the about dialog', async (app) => {
      await signInFirstRun(app, async () => {
        await app.invoke('set_setting', { key: 'update_last_check', value: '0' });
      });
      await clickButton(app, 'استعرض منتجاتنا');
      await waitForText(app, '[data-testid=catalogue-status]', 'قائمة مدمجة — اضغط «تحديث المنتجات» للاتصال بموقع تارنويك سوفت');
      assert.deepEqual((await cardNames(app))[0], 'كافيلو برو — Kavelo Pro');
      assert.equal((await cardNames(app)).length, 4);
      const footer = await app.evaluate<{ text: string; color: string; background: string }>(`
        const b = [...document.querySelectorAll('[data-testid=catalogue-dialog] button')].find((e) => e.innerText.includes('تحديث المنتجات'));
        return { text: b.innerText, color: getComputedStyle(b).color, background: getComputedStyle(b).backgroundColor };`);
      assert.equal(footer.text, '🔄 تحديث المنتجات');
      assert.notEqual(footer.color, footer.background, 'the footer buttons are drawn in the colour of their background');
      await lookAtDialog(app, 'catalogue built in');
      await clickButton(app, '✕', '[data-testid=catalogue-dialog]');

      const manifest = { version: 2, products: [{ nameAr: 'كافيلو برو', nameEn: 'Kavelo Pro' }, { nameAr: 'دفتر', nameEn: 'Ledger', badge: 'new' }] };
      answer(await app.invoke('save_products_cache', { json: JSON.stringify({ fetchedAt: '2026-11-20T10:00:00', manifest }) }));
      await clickButton(app, 'استعرض منتجاتنا');
      await waitForText(app, '[data-testid=catalogue-status]', 'تعذّر الاتصال الآن — تُعرض آخر نسخة محفوظة (20-11-2026)');
      assert.deepEqual(await cardNames(app), ['كافيلو برو — Kavelo Pro', 'دفتر — Ledger']);
      await clickButton(app, '✕', '[data-testid=catalogue-dialog]');

      await (await app.driver.findElement(By.xpath("//aside//button[contains(., 'الأخبار والعروض')]"))).click();
      await waitForText(app, '[data-testid=news-dialog] p.font-bold', 'لا توجد أخبار حالياً');
      await lookAtDialog(app, 'news');
      await clickButton(app, '✕', '[data-testid=news-dialog]');

      await openPage(app, 'settings');
      await clickButton(app, 'ℹ️ عن كافيلو برو وتارنويك سوفت');
      await waitForText(app, '[data-testid=about-dialog]', /كافيلو برو 2026 — Kavelo Pro 2026[\s\S]*الإصدار 2\.0\.0[\s\S]*الموقع/);
      await lookAtDialog(app, 'about');
      await clickButton(app, 'إغلاق', '[data-testid=about-dialog]');
      await gone(app, '[data-testid=about-dialog]');
    });

    it('offers the newer release in the banner and refuses a tampered package', async (app) => {
      await waitForText(app, '[data-testid=update-banner] span', '✨ يتوفر إصدار جديد من كافيلو برو: 2.1.0');
      await app.screenshot('update banner');
      await clickButton(app, 'التفاصيل والتثبيت');
      await waitForText(app, '[data-testid=update-dialog]', /يتوفر إصدار جديد: 2\.1\.0[\s\S]*الإصدار المثبت حالياً: 2\.0\.0[\s\S]*تحسينات في السرعة\s+وإصلاحات/);
      await lookAtDialog(app, 'update dialog');
      await clickButton(app, '⬇️ تنزيل وتثبيت');
      await waitForText(app, '[data-testid=update-error]', "the package's signature does not verify");
      await lookAtDialog(app, 'update refused');
      assert.deepEqual(readFileSync(app.programPath), program, 'the program file is unchanged');
    });

    it('downloads the signed package to 100 %, installs it and starts it', async (app) => {
      served = { package: good, signature: signUpdate(good) };
      const record = join(app.dataHome, 'update-dialog.json');
      await recordDialog(app, record);
      await clickButton(app, 'إعادة المحاولة');
      let restarted: number[] = [];
      const deadline = Date.now() + 60_000;
      while (restarted.length === 0) {
        assert.ok(Date.now() < deadline, 'the program did not start again');
        if (readFileSync(app.programPath).subarray(-marker.length).equals(marker)) restarted = processesRunning(app.programPath);
        await new Promise((done) => setTimeout(done, 50));
      }
      try {
        const seen = JSON.parse(readFileSync(record, 'utf8')) as string[];
        assert.deepEqual(readFileSync(app.programPath), good);
        const sizes = `${(good.length / 1048576).toFixed(1)} م.ب`;
        assert.ok(seen.some((t) => t.includes('جارٍ تنزيل التحديث...') && t.includes(`100% (${sizes} / ${sizes})`)),
                  `no 100 % in ${JSON.stringify(seen)}`);
        assert.ok(seen.some((t) => /^\d{1,2}% \(/m.test(t)), 'progress below 100 %');
      } finally {
        for (const pid of restarted) {
          try {
            process.kill(pid);
          } catch {
            // It has ended on its own.
          }
        }
      }
    });
  }, { program: testKeyProgram });
}
