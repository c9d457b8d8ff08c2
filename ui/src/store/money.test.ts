import { describe, expect, it } from 'vitest';
import { amountInSyp, paidAmountOf, roundHalfUp } from './money.ts';

describe('roundHalfUp', () => {
  it.each([
    [2.5, 3],
    [-2.5, -2],
    [0.5, 1],
    [-0.5, 0],
    [1.49, 1],
    [-1.51, -2],
    [0.49999999999999994, 0],
    [7, 7],
  ])('%d rounds to %i', (value, rounded) => {
    expect(Object.is(roundHalfUp(value), rounded)).toBe(true);
  });
});

describe('amountInSyp', () => {
  it.each([
    [1234.5, 'SYP', 15000, 1234.5],
    [10, 'USD', 13000, 130000],
    [2.5, 'EUR', 1, 3],
    [0.35, 'USD', 15, 5],
  ])('%d %s at %d is %d pounds', (amount, currency, rate, syp) => {
    expect(amountInSyp(amount, currency, rate)).toBe(syp);
  });
});

describe('paidAmountOf', () => {
  it.each([
    [{ paid_amount_syp: 0, final_amount: 5000 }, 0],
    [{ paid_amount_syp: 4500, final_amount: 5000 }, 4500],
    [{ paid_amount_syp: null, final_amount: 5000 }, 5000],
    [{ final_amount: 5000 }, 5000],
  ])('%o earned %i', (appointment, paid) => {
    expect(paidAmountOf(appointment)).toBe(paid);
  });
});
