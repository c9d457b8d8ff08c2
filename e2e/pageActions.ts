/*
 * What a person does on the page, for the window tests, and what the tests
 * set up around it: signing in, pressing buttons, typing and choosing,
 * reading texts and amounts, the settings page's status line, pictures at
 * the window sizes we support, answering a native dialog through the
 * KAVELO_DIALOG_ANSWER hook, PIN hashes for test users, a system opener
 * that records what it opens, and axe-core's serious findings on the page.
 *
 * Texts are read in the page in one step: React may replace an element
 * between two driver calls.
 */
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { By, Key, until, type WebElement } from 'selenium-webdriver';
import type { App } from './harness.ts';

const waitMs = 20_000;

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const pinConfig = JSON.parse(readFileSync(join(repo, 'config', 'pin.json'), 'utf8')) as { prefix: string; defaultPin: string };

/** The stored hash of a PIN, for users a test inserts. */
export const hashPin = (pin: string): string =>
  createHash('sha256').update(`${pinConfig.prefix}\u0000${pin}`, 'utf8').digest('hex');

/**
 * A stand-in for the system opener (KAVELO_OPENER) that writes down every
 * argument it is given; `opened()` reads them back. Removed after the file's tests.
 */
export function recordingOpener(): { readonly env: Record<string, string>; opened(): string[] } {
  const dir = mkdtempSync(join(tmpdir(), 'kavelo-opener-'));
  const log = join(dir, 'opened.txt');
  const program = join(dir, 'opener.sh');
  writeFileSync(program, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n`);
  chmodSync(program, 0o755);
  after(() => rmSync(dir, { recursive: true, force: true }));
  return {
    env: { KAVELO_OPENER: program },
    opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter((line) => line !== '') : []),
  };
}

const xpathText = (text: string): string => (text.includes("'") ? `"${text}"` : `'${text}'`);

/**
 * Clicks the button whose whole text (or the text of its first line, for
 * buttons with a note under the label) is `text`, inside an element matching
 * the CSS `scope` when given, once it is enabled.
 */
export async function clickButton(app: App, text: string, scope = ''): Promise<void> {
  const label = xpathText(text);
  const button = await app.driver.wait(async () => {
    const roots = scope === '' ? [app.driver] : await app.driver.findElements(By.css(scope));
    for (const root of roots) {
      const [found] = await root.findElements(By.xpath(`.//button[normalize-space(.)=${label} or normalize-space(div[1])=${label}]`));
      if (found) return found;
    }
    return null;
  }, waitMs, `no button ${text}${scope === '' ? '' : ` in ${scope}`}`) as WebElement;
  await app.driver.wait(until.elementIsEnabled(button), waitMs, `${text} stays disabled`);
  await scrollIntoView(app, button);
  await button.click();
}

/*
 * The driver does not scroll a scrolling panel (a dialog, the sidebar) to what
 * it clicks; the middle keeps it clear of a dialog's button row held at the foot.
 * A row of a long list is not drawn while out of sight: what is clicked is
 * waited for until it is drawn, as a person sees it before clicking it.
 */
export async function scrollIntoView(app: App, element: WebElement): Promise<void> {
  await app.driver.executeScript('arguments[0].scrollIntoView({ block: "center" });', element);
  await app.driver.wait(async () => app.driver.executeScript<boolean>(
    'return arguments[0].checkVisibility({ contentVisibilityAuto: true });', element), waitMs, 'what is clicked is never drawn');
}

export async function clickCss(app: App, css: string): Promise<void> {
  const element = await app.waitFor(css);
  await scrollIntoView(app, element);
  await element.click();
}

/** The innerText of the first element matching css, '' when there is none. */
export async function textOf(app: App, css: string): Promise<string> {
  return app.driver.executeScript<string>('return document.querySelector(arguments[0])?.innerText ?? "";', css);
}

/** Waits until the element's text matches (the whole text, a pattern or a test) and gives it. */
export async function waitForText(app: App, css: string, expected: string | RegExp | ((text: string) => boolean),
                                  what = String(expected)): Promise<string> {
  const accept = typeof expected === 'string' ? (t: string) => t === expected
    : expected instanceof RegExp ? (t: string) => expected.test(t) : expected;
  let last = '';
  await app.driver.wait(async () => accept((last = await textOf(app, css))), waitMs)
    .catch(() => assert.fail(`${css} reads ${JSON.stringify(last)}, expected ${what}`));
  return last;
}

export async function gone(app: App, css: string): Promise<void> {
  await app.driver.wait(async () => app.driver.executeScript<boolean>('return !document.querySelector(arguments[0]);', css),
                        waitMs, `${css} stays`);
}

export const escaped = (text: string): string => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/* The settings page's status line, one block per line of `text`. */
export async function waitForStatus(app: App, text: string): Promise<void> {
  await waitForText(app, '[data-testid=settings-status]', new RegExp(`^${text.split('\n').map(escaped).join('\\s*')}\\s*$`));
}

/** The number in a money or count text: Arabic-Indic digits, their separators, a minus sign. */
export function amountIn(text: string): number {
  const latin = text.replace(/[٠-٩]/g, (d) => String(d.charCodeAt(0) - 0x0660)).replace(/[٬,\u061c]/g, '').replace(/٫/g, '.');
  const match = /([-−])?\s*(\d+(?:\.\d+)?)/.exec(latin);
  assert.ok(match, `no amount in ${JSON.stringify(text)}`);
  return Number(match[2]) * (match[1] === undefined ? 1 : -1);
}

/** The amount an element shows, once it shows one. */
export async function amountOf(app: App, css: string): Promise<number> {
  return amountIn(await waitForText(app, css, (t) => /[0-9٠-٩]/.test(t), 'an amount'));
}

/**
 * Replaces a field's text as a user would: selects all of it with the keys
 * and types `text` over it (deletes it, for no text). Typing over the
 * selection is one edit, so the field is never seen empty on the way: a
 * date field that is emptied passes the empty date on.
 */
export async function typeInto(app: App, field: string | WebElement, text: string): Promise<void> {
  const element = typeof field === 'string' ? await app.waitFor(field) : field;
  // Its own call: the driver lets go of Control only at the end of one.
  await element.sendKeys(Key.chord(Key.CONTROL, 'a'));
  await element.sendKeys(text === '' ? Key.BACK_SPACE : text);
}

/**
 * Sets a React-controlled field to `text` in one step, as if typed (keys
 * sent one by one can be lost while the page redraws); `enter` then presses
 * Enter in it.
 */
export async function setField(app: App, css: string, text: string, enter = false): Promise<void> {
  const field = await app.waitFor(css);
  await app.driver.executeScript(`
    const [field, text] = arguments;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));`, field, text);
  if (enter) await field.sendKeys(Key.ENTER);
}

/** Picks the option of a select whose whole text is `label`, or with `part`, that holds it. */
export async function chooseOption(app: App, css: string, label: string, part = false): Promise<void> {
  const select = await app.waitFor(css);
  await scrollIntoView(app, select);
  const option = await app.driver.wait(async () => {
    for (const candidate of await select.findElements(By.css('option'))) {
      const text = (await candidate.getText()).trim();
      if (part ? text.includes(label) : text === label) return candidate;
    }
    return null;
  }, waitMs, `no option ${label} in ${css}`) as WebElement;
  await option.click();
}

export async function pressPin(app: App, pin: string): Promise<void> {
  const keypad = await app.waitFor('[data-testid=keypad]', 60_000);
  for (const digit of pin) await keypad.findElement(By.xpath(`.//button[normalize-space(.)='${digit}']`)).click();
}

/** From the keypad to the signed-in screen, through the first-run offer and tour when they come. */
export async function signIn(app: App, pin = pinConfig.defaultPin): Promise<void> {
  await pressPin(app, pin);
  await app.driver.wait(async () => app.driver.executeScript<boolean>(
    `return !!document.querySelector('[data-testid=header], [data-testid=demo-offer], [data-testid=onboarding]');`), waitMs);
  if (await app.driver.executeScript<boolean>(`return !!document.querySelector('[data-testid=demo-offer]');`)) {
    await clickButton(app, 'البدء بقاعدة فارغة');
    await gone(app, '[data-testid=demo-offer]');
  }
  if (await app.driver.executeScript<boolean>(`return !!document.querySelector('[data-testid=onboarding]');`)) {
    await clickButton(app, 'تخطي الجولة ←');
    await gone(app, '[data-testid=onboarding]');
  }
  await app.waitFor('[data-testid=header]');
}

/**
 * The first sign-in of a fresh installation as the seeded owner, with the
 * first-run offer and tour already marked done. `prepare` puts the test's
 * rows in once the database is set up, before the page reads them.
 */
export async function signInFirstRun(app: App, prepare?: () => Promise<void>): Promise<void> {
  await app.waitFor('[data-testid=keypad]');
  await prepare?.();
  for (const key of ['demo_offer_done', 'onboarding_done']) {
    const done = await app.invoke('set_setting', { key, value: '1' });
    assert.equal(done.ok, true, JSON.stringify(done));
  }
  // A fresh start reads the settings and whatever rows the test put in.
  await app.driver.navigate().refresh();
  await pressPin(app, pinConfig.defaultPin);
  await app.waitFor('[data-testid=sidebar]');
}

export async function signOut(app: App): Promise<void> {
  await clickButton(app, 'خروج');
  await app.waitFor('[data-testid=keypad]');
}

export async function openPage(app: App, page: string): Promise<void> {
  const entry = await app.waitFor(`[data-testid=sidebar] button[data-page=${page}]`);
  await scrollIntoView(app, entry);
  await entry.click();
  await app.waitFor(`main [data-page=${page}]`);
}

export async function openSettings(app: App): Promise<void> {
  await clickCss(app, '[data-testid=sidebar] button[data-page=settings]');
  await waitForText(app, 'main h1', 'إعدادات التطبيق والنسخ الاحتياطي');
}

export const dialog = '[role=dialog]';

export const windowSizes = [[1280, 800], [1024, 700]] as const;

/**
 * A picture of the window at each supported size, after `look` has checked
 * what it must at that size; the window returns to the larger size. Gives
 * the pictures' paths.
 */
export async function atBothSizes(app: App, label: string,
                                  look?: (width: number, height: number) => Promise<void>): Promise<string[]> {
  const shots: string[] = [];
  for (const [width, height] of windowSizes) {
    await resize(app, width, height);
    await look?.(width, height);
    const shot = await app.screenshot(`${label}-${width}x${height}`);
    console.log(`${label} at ${width}x${height}: ${shot}`);
    shots.push(shot);
  }
  await resize(app, ...windowSizes[0]);
  return shots;
}

async function resize(app: App, width: number, height: number): Promise<void> {
  await app.driver.manage().window().setRect({ width, height });
  await app.driver.wait(async () => (await app.driver.executeScript<number[]>('return [innerWidth, innerHeight];'))
    .join('x') === `${width}x${height}`, 10_000, `the window never became ${width}x${height}`);
}

/**
 * Pictures of the open dialog at each size; its panel must fit the window,
 * read right to left with no text cut off, keep its last button in sight
 * whatever scrolls, and have no scrollbar of the page behind it.
 */
export async function lookAtDialog(app: App, label: string): Promise<string[]> {
  return atBothSizes(app, label, async (width, height) => {
    const layout = await app.evaluate<{ direction: string; inside: boolean; clipped: string[]; lastButton: string; pageScrollers: string[] }>(`
      const panel = [...document.querySelectorAll('[role=dialog]')].pop();
      const box = panel.getBoundingClientRect();
      const clipped = [...panel.querySelectorAll('button, label, select, p, span')]
        .filter((e) => e.offsetParent !== null && e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible')
        .map((e) => e.textContent.trim().slice(0, 40));
      const last = [...panel.querySelectorAll('button')].filter((b) => b.offsetParent !== null).pop();
      const seen = last?.getBoundingClientRect();
      const lastButton = !seen || (seen.top >= Math.max(0, box.top) && seen.bottom <= Math.min(innerHeight, box.bottom))
        ? 'in sight' : (last.textContent.trim() + ' is out of sight');
      const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowY) && e.scrollHeight > e.clientHeight
        || ['auto', 'scroll'].includes(getComputedStyle(e).overflowX) && e.scrollWidth > e.clientWidth;
      const pageScrollers = [...document.body.querySelectorAll('*')]
        .filter((e) => !e.closest('[role=dialog]') && scrolls(e)).map((e) => e.tagName + '.' + e.className.slice(0, 40));
      return { direction: getComputedStyle(panel).direction, inside: box.left >= 0 && box.right <= innerWidth, clipped, lastButton,
               pageScrollers };`);
    assert.deepEqual(layout, { direction: 'rtl', inside: true, clipped: [], lastButton: 'in sight', pageScrollers: [] },
                     `${label} at ${width} x ${height}`);
  });
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** axe-core's serious and critical findings on the page as it stands, one line each. */
export async function seriousViolations(app: App): Promise<string[]> {
  await app.driver.executeScript(`if (!window.axe) { ${axeSource} }`);
  return app.evaluate<string[]>(`
    const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
    return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => v.id + ' ' + n.target.join(' ') + ': ' + n.failureSummary.replace(/\\s+/g, ' ').slice(0, 200)));`);
}

/**
 * Answers the next native dialog with `path` (null cancels) and gives what
 * the dialog was asked to show.
 */
export async function answerDialog(hook: string, path: string | null): Promise<Record<string, unknown>> {
  const request = `${hook}.request`;
  const deadline = Date.now() + waitMs;
  while (!existsSync(request)) {
    if (Date.now() > deadline) assert.fail('no native dialog was opened');
    await new Promise((done) => setTimeout(done, 25));
  }
  const asked = JSON.parse(readFileSync(request, 'utf8')) as Record<string, unknown>;
  rmSync(request);
  writeFileSync(`${hook}.tmp`, path ?? '');
  renameSync(`${hook}.tmp`, hook);
  return asked;
}
