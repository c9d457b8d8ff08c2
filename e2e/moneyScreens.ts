/*
 * Driving the money screens in the window beyond the shared page actions:
 * rows put in and read back through the host, fields set in one step,
 * buttons inside one record, amounts read back from their Arabic digits,
 * and screenshots at both window sizes.
 */
import assert from 'node:assert/strict';
import { By, Key, until, type WebElement } from 'selenium-webdriver';
import type { App } from './harness.ts';
import { answer } from './steps.ts';

export { answer };

export async function rowsOf(app: App, collection: string): Promise<Array<Record<string, unknown>>> {
  return JSON.parse(String(answer(await app.invoke('get_all', { collection })))) as Array<Record<string, unknown>>;
}

export async function insertRow(app: App, collection: string, row: Record<string, unknown>): Promise<void> {
  answer(await app.invoke('insert_row', { collection, json: JSON.stringify({ created_at: new Date().toISOString(), ...row }) }));
}

/** The number in a money text: Arabic-Indic digits, their separators, a minus sign. */
export function amountIn(text: string): number {
  const latin = text.replace(/[٠-٩]/g, (d) => String(d.charCodeAt(0) - 0x0660)).replace(/٬/g, '').replace(/٫/g, '.');
  const match = /([-−])?\s*(\d+(?:\.\d+)?)/.exec(latin.replace(/\u061c/g, ''));
  assert.ok(match, `no amount in ${JSON.stringify(text)}`);
  return Number(match[2]) * (match[1] === undefined ? 1 : -1);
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

/** Clicks the enabled button whose whole text is `text` inside the first element matching `scope`. */
export async function clickIn(app: App, scope: string, text: string): Promise<void> {
  const root = await app.waitFor(scope);
  const button = await app.driver.wait(async () => (await root.findElements(By.xpath(`.//button[normalize-space(.)=${JSON.stringify(text)}]`)))[0] ?? null,
                                       20_000, `no button ${text} in ${scope}`) as WebElement;
  await app.driver.wait(until.elementIsEnabled(button), 20_000, `${text} stays disabled`);
  await button.click();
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
