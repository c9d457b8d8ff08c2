/*
 * Driving the money screens in the window: signing in past the first-run
 * offers, opening a page, filling dialogs, and reading amounts back from
 * their Arabic digits.
 */
import assert from 'node:assert/strict';
import { By, until, type WebElement } from 'selenium-webdriver';
import type { App, BridgeOutcome } from './harness.ts';

const pinConfig = { defaultPin: '' };

export function answer(outcome: BridgeOutcome): unknown {
  assert.equal(outcome.ok, true, `expected an answer, got ${JSON.stringify(outcome)}`);
  return (outcome as { value: unknown }).value;
}

export async function rowsOf(app: App, collection: string): Promise<Array<Record<string, unknown>>> {
  return JSON.parse(String(answer(await app.invoke('get_all', { collection })))) as Array<Record<string, unknown>>;
}

export async function insertRow(app: App, collection: string, row: Record<string, unknown>): Promise<void> {
  answer(await app.invoke('insert_row', { collection, json: JSON.stringify({ created_at: new Date().toISOString(), ...row }) }));
}

const xpathText = (text: string): string => (text.includes("'") ? `"${text}"` : `'${text}'`);

/** Clicks the enabled button whose whole text is `text`, inside `scope` (css) when given. */
export async function clickButton(app: App, text: string, scope = ''): Promise<void> {
  const root = scope === '' ? app.driver : await app.waitFor(scope);
  const button = await app.driver.wait(async () => {
    const found = await root.findElements(By.xpath(`.//button[normalize-space(.)=${xpathText(text)}]`));
    return found[0] ?? null;
  }, 20_000, `no button ${text}`) as WebElement;
  await app.driver.wait(until.elementIsEnabled(button), 20_000, `${text} stays disabled`);
  await button.click();
}

/** Waits until the page's innerText of `css` matches. */
export async function waitForText(app: App, css: string, expected: string | RegExp): Promise<string> {
  let last = '';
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

/** The number in a money text: Arabic-Indic digits, their separators, a minus sign. */
export function amountIn(text: string): number {
  const latin = text.replace(/[٠-٩]/g, (d) => String(d.charCodeAt(0) - 0x0660)).replace(/٬/g, '').replace(/٫/g, '.');
  const match = /([-−])?\s*(\d+(?:\.\d+)?)/.exec(latin.replace(/\u061c/g, ''));
  assert.ok(match, `no amount in ${JSON.stringify(text)}`);
  return Number(match[2]) * (match[1] === undefined ? 1 : -1);
}

/** Sets a React-controlled field: clears it, then types the text. */
export async function typeInto(app: App, css: string, text: string): Promise<void> {
  const field = await app.waitFor(css);
  await app.driver.executeScript('arguments[0].select();', field);
  await field.sendKeys(text === '' ? '\uE003' : text);
}

/** Picks the option of a select by its visible text (or a part of it). */
export async function choose(app: App, css: string, optionText: string): Promise<void> {
  const select = await app.waitFor(css);
  const option = await app.driver.wait(async () => {
    for (const candidate of await select.findElements(By.css('option'))) {
      if ((await candidate.getText()).includes(optionText)) return candidate;
    }
    return null;
  }, 20_000, `no option ${optionText} in ${css}`) as WebElement;
  await option.click();
}

/** The program's own default PIN, read from the sign-in hint. */
async function defaultPin(app: App): Promise<string> {
  if (pinConfig.defaultPin === '') {
    const hint = await waitForText(app, '[data-testid=default-pin-hint]', /\d{4}/);
    pinConfig.defaultPin = /\d{4}/.exec(hint)?.[0] ?? '';
  }
  return pinConfig.defaultPin;
}

/**
 * Reloads the page, so the store reads what the test put in storage, and
 * signs the owner in, with the demo offer and the tour already done.
 */
export async function reloadAndSignIn(app: App): Promise<void> {
  await app.waitFor('[data-testid=keypad]', 60_000).catch(() => undefined);
  answer(await app.invoke('set_setting', { key: 'onboarding_done', value: '1' }));
  answer(await app.invoke('set_setting', { key: 'demo_offer_done', value: '1' }));
  await app.evaluate('location.reload(); return true;');
  const keypad = await app.waitFor('[data-testid=keypad]', 60_000);
  const pin = await defaultPin(app);
  for (const digit of pin) await keypad.findElement(By.xpath(`.//button[normalize-space(.)='${digit}']`)).click();
  await app.waitFor('[data-testid=sidebar]');
}

export async function openPage(app: App, page: string): Promise<void> {
  await (await app.waitFor(`[data-testid=sidebar] button[data-page=${page}]`)).click();
  await app.waitFor(`main [data-page=${page}]`);
}

export const dialog = '[role=dialog]';

/** Screenshots at the two window sizes the program is used at; returns their paths. */
export async function screenshots(app: App, label: string, focus = ''): Promise<string[]> {
  const paths: string[] = [];
  for (const [width, height] of [[1280, 800], [1024, 700]] as const) {
    await app.driver.manage().window().setRect({ width, height });
    await app.driver.wait(async () => (await app.evaluate<number>('return innerWidth;')) <= width, 5_000).catch(() => undefined);
    if (focus !== '') await app.evaluate('document.querySelector(arguments[0])?.scrollIntoView({ block: "center" }); return true;', focus);
    paths.push(await app.screenshot(`${label}-${width}x${height}`));
  }
  return paths;
}
