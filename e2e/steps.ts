/*
 * Steps the window tests share: signing in, clicking by label, waiting for
 * texts, typing into fields, pictures at the window sizes we support, PIN
 * hashes for test users, and a system opener that records what it opens.
 */
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { By, Key } from 'selenium-webdriver';
import type { App, BridgeOutcome } from './harness.ts';
import { clickButton, gone, waitForText } from './pageActions.ts';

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

export function answer(outcome: BridgeOutcome): unknown {
  assert.equal(outcome.ok, true, `expected an answer, got ${JSON.stringify(outcome)}`);
  return (outcome as { value: unknown }).value;
}

const xpathText = (text: string): string => (text.includes("'") ? `"${text}"` : `'${text}'`);

// Pressing buttons by their text, reading texts and waiting for an element to go.
export { clickButton, gone, waitForText };

/** Replaces a field's text as a user would. */
export async function typeInto(app: App, css: string, text: string): Promise<void> {
  const field = await app.waitFor(css);
  await field.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
  if (text !== '') await field.sendKeys(text);
}

export async function chooseOption(app: App, css: string, label: string): Promise<void> {
  const select = await app.waitFor(css);
  await select.findElement(By.xpath(`.//option[normalize-space(.)=${xpathText(label)}]`)).click();
}

/** From the keypad to the signed-in screen, through the first-run offer and tour when they come. */
export async function signIn(app: App, pin = pinConfig.defaultPin): Promise<void> {
  const keypad = await app.waitFor('[data-testid=keypad]', 60_000);
  for (const digit of pin) await keypad.findElement(By.xpath(`.//button[normalize-space(.)='${digit}']`)).click();
  await app.driver.wait(async () => app.driver.executeScript<boolean>(
    `return !!document.querySelector('[data-testid=header], [data-testid=demo-offer], [data-testid=onboarding]');`), 20_000);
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

export const windowSizes = [[1280, 800], [1024, 700]] as const;

/**
 * A picture of the screen at each supported size, and whether the dialog's
 * panel fits the window and reads right to left with no text cut off.
 */
export async function lookAtDialog(app: App, label: string): Promise<string[]> {
  const shots: string[] = [];
  for (const [width, height] of windowSizes) {
    await app.driver.manage().window().setRect({ width, height });
    await app.driver.wait(async () => (await app.driver.executeScript<number>('return innerWidth;')) <= width, 10_000);
    const layout = await app.evaluate<{ direction: string; inside: boolean; clipped: string[] }>(`
      const panel = [...document.querySelectorAll('[role=dialog]')].pop();
      const box = panel.getBoundingClientRect();
      const clipped = [...panel.querySelectorAll('button, label, select, p, span')]
        .filter((e) => e.offsetParent !== null && e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible')
        .map((e) => e.textContent.trim().slice(0, 40));
      return { direction: getComputedStyle(panel).direction, inside: box.left >= 0 && box.right <= innerWidth, clipped };`);
    assert.deepEqual(layout, { direction: 'rtl', inside: true, clipped: [] }, `${label} at ${width} x ${height}`);
    shots.push(await app.screenshot(`${label}-${width}x${height}`));
  }
  return shots;
}
