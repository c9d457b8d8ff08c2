import { describe, expect, it } from 'vitest';
import { currentRate, isForeignCurrency, latestRate, rateAfterCurrencyChange, rateForNewAmount } from './rates.ts';

const rates = [{ currency_code: 'USD', rate: 13000 }, { currency_code: 'TRY', rate: 0 }];

describe('rates', () => {
  it.each<[string, number | undefined, number, number]>([
    // code, latest, rate of a new amount, rate after switching an edit from 150 to it
    ['SYP', undefined, 1, 1],
    ['USD', 13000, 13000, 13000],
    ['TRY', undefined, 1, 150],
    ['EUR', undefined, 1, 150],
  ])('%s', (code, latest, fresh, switched) => {
    expect([latestRate(rates, code), rateForNewAmount(rates, code), rateAfterCurrencyChange(rates, code, 150)])
      .toEqual([latest, fresh, switched]);
  });

  it.each<[unknown, boolean]>([
    // is_base as the host gives it (1/0), as the seed writes it, and missing
    [1, false],
    [true, false],
    [0, true],
    [false, true],
    [undefined, true],
  ])('a currency with is_base %s is foreign: %s', (isBase, foreign) => {
    expect(isForeignCurrency({ code: 'USD', is_base: isBase })).toBe(foreign);
  });

  it('shows 0 as the current rate of a currency without a positive rate', () => {
    expect(['USD', 'TRY', 'EUR'].map((code) => currentRate(rates, code))).toEqual([13000, 0, 0]);
  });
});
