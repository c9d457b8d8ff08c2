import { describe, expect, it } from 'vitest';
import { openTotals } from './owedRecordListing.ts';
import { paidAmountSyp, recordAmount, recordCurrency, recordRate, unpaidAmount, unpaidAmountSyp } from './owedRecords.ts';

describe('owed record amounts', () => {
  it.each([
    // 10 dollars at 100 with 4 paid: 600 pounds still owed.
    [{ amount: 10, currency: 'USD', exchange_rate: 100, amount_syp: 1000, paid_amount: 4 }, 'USD', 100, 10, 6, 600, 400],
    // A legacy row without `amount` counts its pound amount.
    [{ amount_syp: 5000, paid_amount: 1500 }, 'SYP', 1, 5000, 3500, 3500, 1500],
    // A stored rate of 0 counts as 1.
    [{ amount: 300, currency: '', exchange_rate: 0, paid_amount: 0 }, 'SYP', 1, 300, 300, 300, 0],
    // Halves go up: 2.5 dollars at 13 is 32.5 pounds.
    [{ amount: 5, currency: 'USD', exchange_rate: 13, paid_amount: 2.5 }, 'USD', 13, 5, 2.5, 33, 33],
  ])('%j', (record, currency, rate, amount, unpaid, unpaidSyp, paidSyp) => {
    expect(recordCurrency(record)).toBe(currency);
    expect(recordRate(record)).toBe(rate);
    expect(recordAmount(record)).toBe(amount);
    expect(unpaidAmount(record)).toBe(unpaid);
    expect(unpaidAmountSyp(record)).toBe(unpaidSyp);
    expect(paidAmountSyp(record)).toBe(paidSyp);
  });

  it('the open sum counts open records only', () => {
    expect(
      openTotals([
        { status: 'open', amount: 10, currency: 'USD', exchange_rate: 100, paid_amount: 4 },
        { status: 'paid', amount: 9000, paid_amount: 9000 },
        { status: 'open', amount_syp: 2000, paid_amount: 500 },
      ]).totalSyp,
    ).toBe(2100);
  });
});
