/*
 * What a person does on the page, for the window tests: sign in, press a
 * button by its text, read an element's text, and answer a native dialog
 * through the KAVELO_DIALOG_ANSWER hook.
 */
import assert from 'node:assert/strict';
import { existsSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { By, until } from 'selenium-webdriver';
import type { App } from './harness.ts';

const waitMs = 20_000;

const xpathText = (text: string): string => (text.includes("'") ? `"${text}"` : `'${text}'`);

/**
 * The button whose whole text (or the text of its first line, for buttons
 * with a note under the label) is `text`, inside the element of test id
 * `scope` when given, once it is enabled.
 */
export async function clickButton(app: App, text: string, scope = ''): Promise<void> {
  const prefix = scope === '' ? '' : `//*[@data-testid=${xpathText(scope)}]`;
  const button = await app.driver.wait(
    until.elementLocated(By.xpath(
      `${prefix}//button[normalize-space(.)=${xpathText(text)} or normalize-space(div[1])=${xpathText(text)}]`)), waitMs, `no button ${text}`);
  await app.driver.wait(until.elementIsEnabled(button), waitMs, `${text} stays disabled`);
  await button.click();
}

/** Waits until the element's text (read in the page in one step) matches. */
export async function waitForText(app: App, css: string, expected: string | RegExp): Promise<string> {
  let last = '';
  await app.driver.wait(async () => {
    last = await app.driver.executeScript<string>('return document.querySelector(arguments[0])?.innerText ?? "";', css);
    return typeof expected === 'string' ? last === expected : expected.test(last);
  }, waitMs).catch(() => assert.fail(`${css} reads ${JSON.stringify(last)}, expected ${String(expected)}`));
  return last;
}

export async function gone(app: App, css: string): Promise<void> {
  await app.driver.wait(async () => app.driver.executeScript<boolean>('return !document.querySelector(arguments[0]);', css),
                        waitMs, `${css} stays`);
}

export async function typeInto(app: App, css: string, text: string): Promise<void> {
  const field = await app.waitFor(css);
  await field.clear();
  await field.sendKeys(text);
}

/**
 * Signs the seeded owner in with the default PIN, past the first-run offer
 * and tour. `prepare` puts the test's rows in once the database is set up.
 */
export async function signInPrepared(app: App, pin: string, prepare?: () => Promise<void>): Promise<void> {
  await app.waitFor('[data-testid=keypad]');
  await prepare?.();
  for (const key of ['demo_offer_done', 'onboarding_done']) {
    const done = await app.invoke('set_setting', { key, value: '1' });
    assert.equal(done.ok, true, JSON.stringify(done));
  }
  // A fresh start reads the settings and whatever rows the test put in.
  await app.driver.navigate().refresh();
  const keypad = await app.waitFor('[data-testid=keypad]');
  for (const digit of pin) await keypad.findElement(By.xpath(`.//button[normalize-space(.)='${digit}']`)).click();
  await app.waitFor('[data-testid=sidebar]');
}

export async function openPage(app: App, page: string): Promise<void> {
  await (await app.waitFor(`[data-testid=sidebar] button[data-page=${page}]`)).click();
  await app.waitFor(`main [data-page=${page}]`);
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
