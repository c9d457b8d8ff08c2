/*
 * The expected texts are the "ar-SY" CLDR format: Arabic-Indic digits, U+066C
 * between thousands, U+066B before decimals, and U+061C U+002D as the minus.
 */
import { describe, expect, it } from 'vitest';
import { formatMoney, formatMoneyWithOriginal } from './formatMoney.ts';

describe('formatMoney', () => {
  it.each([
    [1500, undefined, '١٬٥٠٠ ل.س'],
    [1500, 'SYP', '١٬٥٠٠ ل.س'],
    [1500.75, 'USD', '١٬٥٠٠٫٧٥ $'],
    [1500.5, 'SYP', '١٬٥٠١ ل.س'],
    [2.5, 'SYP', '٣ ل.س'],
    [-2.5, 'SYP', '\u061c-٣ ل.س'],
    [-2500, 'SYP', '\u061c-٢٬٥٠٠ ل.س'],
    [0, 'SYP', '٠ ل.س'],
    [999, 'SYP', '٩٩٩ ل.س'],
    [1234567, 'SYP', '١٬٢٣٤٬٥٦٧ ل.س'],
    [10, 'USD', '١٠ $'],
    [10.5, 'TRY', '١٠٫٥ ₺'],
    [0.125, 'USD', '٠٫١٣ $'],
    [12.5, 'EUR', '١٢٫٥ EUR'],
  ] as const)('%d %s gives %s', (amount, currency, text) => {
    expect(currency === undefined ? formatMoney(amount) : formatMoney(amount, currency)).toBe(text);
  });
});

describe('formatMoneyWithOriginal', () => {
  it.each([
    [150000, 10, 'USD', '١٥٠٬٠٠٠ ل.س (١٠ $)'],
    [150000, 150000, 'SYP', '١٥٠٬٠٠٠ ل.س'],
    [150000, undefined, undefined, '١٥٠٬٠٠٠ ل.س'],
    [150000, undefined, 'USD', '١٥٠٬٠٠٠ ل.س'],
    [150000, null, 'USD', '١٥٠٬٠٠٠ ل.س'],
    [150000, 0, 'USD', '١٥٠٬٠٠٠ ل.س (٠ $)'],
  ] as const)('%d with %s %s gives %s', (amountSyp, original, currency, text) => {
    expect(formatMoneyWithOriginal(amountSyp, original, currency)).toBe(text);
  });
});
