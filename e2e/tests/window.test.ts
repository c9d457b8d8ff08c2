/*
 * The program's one window as a person gets it: its title and size, the
 * page it shows and everything that page loads, the command bridge, and
 * the navigation rule that keeps the window on the program's own page.
 */
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { dirname, join } from 'node:path';
import { describe } from 'node:test';
import { type App, answer, appOrigin, type BridgeOutcome, describeApp, startPage } from '../harness.ts';

const windowTitle = 'كافيلو برو 2026 — Kavelo Pro 2026';
const pageTitle = 'كافيلو برو';

function rejection(outcome: BridgeOutcome): string {
  assert.equal(outcome.ok, false, `expected a rejection, got ${JSON.stringify(outcome)}`);
  const { error } = outcome as { error: unknown };
  assert.equal(typeof error, 'string', `the rejection must be a plain text, got ${JSON.stringify(error)}`);
  return error as string;
}

async function windowTitleOf(app: App): Promise<unknown> {
  return answer(await app.invoke('shell:window.title'));
}

describeApp('the program window', (it) => {
  describe('the window', () => {
    it('opens at 1280x800', async (app) => {
      assert.deepEqual(answer(await app.invoke('shell:window.inner_size')), { width: 1280, height: 800 });
    });

    it('carries the program title, the page its own', async (app) => {
      assert.equal(await windowTitleOf(app), windowTitle);
      assert.equal(await app.driver.getTitle(), pageTitle);
    });

    it("is named by the desktop entry's id and carries the icon at every size the package installs", async (app) => {
      const x = (tool: string, ...args: string[]): string =>
        execFileSync(tool, ['-display', app.display, ...args], { encoding: 'utf8', maxBuffer: 64 << 20 });
      const line = x('xwininfo', '-root', '-tree').split('\n').find((l) => l.includes(`"${windowTitle}"`));
      assert.ok(line, 'no window carries the program title');
      assert.match(line, /\("com\.tarnwick\.kavelo-pro" "com\.tarnwick\.kavelo-pro"\)/);
      const icons = x('xprop', '-id', line.trim().split(' ')[0]!, '-len', String(64 << 20), '_NET_WM_ICON');
      assert.deepEqual([...icons.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`),
                       ['32x32', '128x128', '256x256']);
    });
  });

  describe('the page', () => {
    it('is the Arabic right-to-left start page with the interface mounted in its one root', async (app) => {
      assert.equal(await app.driver.getCurrentUrl(), startPage);
      await app.waitFor('#root > *');
      const page = await app.evaluate<{ lang: string; dir: string; roots: number; mounted: number }>(`
        return {
          lang: document.documentElement.lang,
          dir: document.documentElement.dir,
          roots: document.querySelectorAll('#root').length,
          mounted: document.getElementById('root').childElementCount,
        };`);
      assert.deepEqual({ ...page, mounted: page.mounted > 0 }, { lang: 'ar', dir: 'rtl', roots: 1, mounted: true });
    });

    it('applies the stylesheet', async (app) => {
      const body = await app.evaluate<{ font: string; direction: string }>(`
        const style = getComputedStyle(document.body);
        return { font: style.fontFamily, direction: style.direction };`);
      assert.match(body.font, /^"?Cairo"?\s*,/);
      assert.equal(body.direction, 'rtl');
    });

    it('loads both Cairo weights', async (app) => {
      for (const weight of ['400', '700']) {
        const face = await app.evaluate<{ loaded: boolean; statuses: string[] }>(`
          const [weight] = arguments;
          await document.fonts.load(weight + ' 16px Cairo', 'كافيلو');
          return {
            loaded: document.fonts.check(weight + ' 16px Cairo', 'كافيلو'),
            statuses: [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Cairo'
              && String(f.weight) === weight).map((f) => f.status),
          };`, weight);
        assert.deepEqual(face, { loaded: true, statuses: ['loaded'] }, `Cairo ${weight}`);
      }
    });

    it('shows both logos, decoded from the program', async (app) => {
      for (const logo of ['kavelopro-logo', 'tarnwick-logo']) {
        // The bundle names the logo's address (the splash that shows both
        // may be gone by now): load that address and decode it.
        const image = await app.evaluate<{ src: string; width: number } | null>(`
          const [logo] = arguments;
          const bundle = document.querySelector('script[type=module]').src;
          const source = await (await fetch(bundle)).text();
          const name = source.match(new RegExp(logo + '-[A-Za-z0-9_-]+\\.png'));
          if (!name) return null;
          const img = new Image();
          img.src = new URL(name[0], bundle).href;
          await img.decode();
          return { src: img.src, width: img.naturalWidth };`, logo);
        assert.ok(image, `no image of ${logo}`);
        assert.match(image.src, new RegExp(`^kavelo://localhost/assets/${logo}-[^/]+\\.png$`));
        assert.ok(image.width > 0, `${logo} did not decode`);
      }
    });

    it('loads everything from the program alone', async (app) => {
      // The copy that runs has no file beside it that could be served.
      assert.deepEqual(readdirSync(dirname(app.programPath)), ['kavelo-pro']);
      const loaded = await app.evaluate<string[]>(`
        return [
          ...[...document.querySelectorAll('script[src]')].map((e) => e.src),
          ...[...document.querySelectorAll('link[href]')].map((e) => e.href),
          ...[...document.images].map((e) => e.src),
          ...performance.getEntriesByType('resource').map((e) => e.name),
        ];`);
      assert.ok(loaded.some((u) => u.endsWith('.js')) && loaded.some((u) => u.endsWith('.css')),
                `the script and the stylesheet are missing from ${JSON.stringify(loaded)}`);
      assert.deepEqual(loaded.filter((u) => !u.startsWith(appOrigin)), []);
    });

    it('answers 404 for a path the program does not hold', async (app) => {
      const cases: Array<[string, number]> = [
        ['/index.html', 200],
        ['/no-such-page.html', 404],
        ['/assets/no-such-logo.png', 404],
        ['/assets/', 404],
      ];
      for (const [path, status] of cases) {
        const got = await app.evaluate<number>(`return (await fetch(arguments[0])).status;`, path);
        assert.equal(got, status, path);
      }
    });

    it('keeps the data in the data folder of this run', async (app) => {
      assert.ok(existsSync(join(app.dataHome, 'com.tarnwick.kavelo-pro')));
    });
  });

  describe('the command bridge', () => {
    it('delivers emitted events to the listeners until they stop listening', async (app) => {
      const heard = await app.evaluate<unknown[]>(`
        const heard = [];
        const filled = (list) => new Promise((done) => {
          const look = () => (list.length > 0 ? done() : setTimeout(look, 10));
          look();
        });
        const id = await window.hostBridge.listen('e2e:ping', (e) => heard.push(e.payload));
        await window.hostBridge.emit('e2e:ping', { n: 1, text: 'مرحبا' });
        await filled(heard);
        await window.hostBridge.unlisten('e2e:ping', id);
        // One event reaches every listener together: once the new one has it, the old one would have had it too.
        const later = [];
        await window.hostBridge.listen('e2e:ping', (e) => later.push(e.payload));
        await window.hostBridge.emit('e2e:ping', { n: 2 });
        await filled(later);
        return heard;`);
      assert.deepEqual(heard, [{ n: 1, text: 'مرحبا' }]);
    });

    it('round-trips a setting through the program', async (app) => {
      answer(await app.invoke('init_db'));
      for (const [key, value] of [['e2e.latin', 'abc'], ['e2e.arabic', 'صالون النخبة — حلب']]) {
        answer(await app.invoke('set_setting', { key, value }));
        assert.equal(answer(await app.invoke('get_setting', { key })), JSON.stringify(value), key);
      }
    });

    it('refuses the shell commands the window is not granted', async (app) => {
      const cases: Array<[string, unknown]> = [
        ['shell:window.set_title', { title: 'x' }],
        ['shell:window.close', {}],
        ['shell:window.set_size', { width: 10, height: 10 }],
        ['shell:no.such.command', {}],
      ];
      for (const [name, args] of cases) assert.equal(rejection(await app.invoke(name, args)),
                                                    'shell command not allowed', name);
      assert.equal(await windowTitleOf(app), windowTitle);
      assert.deepEqual(answer(await app.invoke('shell:window.inner_size')), { width: 1280, height: 800 });
    });

    it('names an unknown command in its rejection', async (app) => {
      assert.equal(rejection(await app.invoke('no_such_command', {})), 'command no_such_command not found');
    });

    it('rejects malformed calls with a clear text', async (app) => {
      // Each call is written as the page would write it.
      const cases: Array<[string, string, RegExp]> = [
        ['arguments JSON cannot carry', `'shell:app.name', { n: 1n }`, /BigInt/],
        ['cyclic arguments', `'shell:app.name', (() => { const a = {}; a.self = a; return a; })()`, /cycl/i],
        ['a command name that is no text', `42, {}`, /^malformed call: the command name must be a string$/],
        ['a text where the shell wants an object', `'shell:event.listen', 'abc'`, /^event and id are required$/],
        ['a text where a command wants an object', `'get_setting', 'abc'`,
         /^invalid args `key` for command `get_setting`: command get_setting missing required key key$/],
      ];
      for (const [what, call, expected] of cases) {
        const outcome = await app.evaluate<BridgeOutcome>(`
          return window.hostBridge.invoke(${call}).then((value) => ({ ok: true, value }),
                                                        (error) => ({ ok: false, error }));`);
        assert.match(rejection(outcome), expected, what);
      }
      // The bridge still answers after them.
      assert.equal(await windowTitleOf(app), windowTitle);
    });
  });

  describe('navigation', () => {
    it('stays on the program page when the page heads elsewhere', async (app) => {
      // A page of our own on loopback stands for the outside world: were
      // the navigation let through, it would be asked for and would load.
      const asked: string[] = [];
      const server = createServer((request, response) => {
        asked.push(request.url ?? '');
        response.end('<title>elsewhere</title>');
      });
      await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
      const { port } = server.address() as AddressInfo;
      try {
        for (const address of [`http://127.0.0.1:${port}/elsewhere.html`, 'https://example.invalid/']) {
          await app.evaluate('window.__stayMarker = arguments[0]; window.location = arguments[0];', address);
          // A refused navigation leaves nothing to wait for: give an allowed
          // one ample time to replace the page, then check it did not.
          await new Promise((r) => setTimeout(r, 1_500));
          assert.equal(await app.driver.getCurrentUrl(), startPage, address);
          assert.equal(await app.evaluate('return window.__stayMarker;'), address, `${address} replaced the page`);
        }
        assert.deepEqual(asked, []);
        assert.equal(await windowTitleOf(app), windowTitle);
      } finally {
        server.closeAllConnections();
        await new Promise((done) => server.close(done));
      }
    });
  });
});

describeApp('the window going away', (it) => {
  it('is destroyed once when the page asks twice at the same moment', async (app) => {
    // Both requests are queued before either runs: the second must find
    // the window gone rather than touch what the first released. The
    // answers may lose the race with the window, so they are not awaited.
    await app.evaluate(`
      window.hostBridge.invoke('shell:window.destroy', {});
      window.hostBridge.invoke('shell:window.destroy', {});`).catch(() => undefined);
    await new Promise((r) => setTimeout(r, 1_500));
    await assert.rejects(app.driver.getCurrentUrl(), 'the window is still there');
    const log = readFileSync(app.logPath, 'utf8');
    assert.doesNotMatch(log, /CRITICAL|invalid unclassed pointer/, log.slice(-2_000));
  });
});
