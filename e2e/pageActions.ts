/*
 * What the window tests do on the page as staff would: press buttons by
 * their text, type PINs on the keypad, wait for a text or for an element
 * to go, sign out, and read what the sidebar offers.
 */
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { By, until } from 'selenium-webdriver';
import type { App, BridgeOutcome } from './harness.ts';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const pinConfig = JSON.parse(readFileSync(join(repo, 'config', 'pin.json'), 'utf8')) as { prefix: string; defaultPin: string };

export const hashPin = (pin: string): string =>
  createHash('sha256').update(`${pinConfig.prefix}\u0000${pin}`, 'utf8').digest('hex');

export function answer(outcome: BridgeOutcome): unknown {
  assert.equal(outcome.ok, true, `expected an answer, got ${JSON.stringify(outcome)}`);
  return (outcome as { value: unknown }).value;
}

export const xpathText = (text: string): string => (text.includes("'") ? `"${text}"` : `'${text}'`);

export async function clickButton(app: App, text: string): Promise<void> {
  const button = await app.driver.wait(
    until.elementLocated(By.xpath(`//button[normalize-space(.)=${xpathText(text)}]`)), 20_000, `no button ${text}`);
  await app.driver.wait(until.elementIsEnabled(button), 20_000, `${text} stays disabled`);
  await button.click();
}

export async function clickCss(app: App, css: string): Promise<void> {
  await (await app.waitFor(css)).click();
}

export async function pressPin(app: App, pin: string): Promise<void> {
  const keypad = await app.waitFor('[data-testid=keypad]');
  for (const digit of pin) await keypad.findElement(By.xpath(`.//button[normalize-space(.)='${digit}']`)).click();
}

export async function waitForText(app: App, css: string, expected: string | RegExp): Promise<string> {
  let last = '';
  // Read in the page in one step: React may replace the element between two driver calls.
  await app.driver.wait(async () => {
    last = await app.driver.executeScript<string>('return document.querySelector(arguments[0])?.innerText ?? "";', css);
    return typeof expected === 'string' ? last === expected : expected.test(last);
  }, 20_000).catch(() => assert.fail(`${css} reads ${JSON.stringify(last)}, expected ${String(expected)}`));
  return last;
}

export async function gone(app: App, css: string): Promise<void> {
  await app.driver.wait(async () => app.driver.executeScript<boolean>('return !document.querySelector(arguments[0]);', css),
                        20_000, `${css} stays`);
}

/* What the signed-in screen offers: the sidebar's sections and pages, the page on screen, the highlighted entry. */
export async function layoutOf(app: App) {
  return app.evaluate<{ sections: string[]; pages: string[]; shown: string | null; current: string | null }>(`
    const bar = document.querySelector('[data-testid=sidebar]');
    return {
      sections: [...bar.querySelectorAll('nav > div > div:first-child')].map((e) => e.textContent),
      pages: [...bar.querySelectorAll('button[data-page]')].map((e) => e.dataset.page),
      shown: document.querySelector('main [data-page]')?.dataset.page ?? null,
      current: bar.querySelector('[aria-current=page]')?.dataset.page ?? null,
    };`);
}

export async function signOut(app: App): Promise<void> {
  await clickButton(app, 'خروج');
  await app.waitFor('[data-testid=keypad]');
}


/* The seeded owner's first sign-in: the default PIN, an empty salon, the tour skipped. */
export async function signInFirstOwner(app: App): Promise<void> {
  await pressPin(app, pinConfig.defaultPin);
  await clickButton(app, 'البدء بقاعدة فارغة');
  await gone(app, '[data-testid=demo-offer]');
  await app.waitFor('[data-testid=onboarding]');
  await clickButton(app, 'تخطي الجولة ←');
  await gone(app, '[data-testid=onboarding]');
}

/* A setting as stored: get_setting answers JSON text, null for a missing key. */
export async function storedSetting(app: App, key: string): Promise<unknown> {
  return JSON.parse(String(answer(await app.invoke('get_setting', { key }))));
}
