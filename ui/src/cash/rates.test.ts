import { describe, expect, it } from 'vitest';
import { latestRate, rateAfterCurrencyChange, rateForNewAmount } from './rates.ts';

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
});
