import { describe, expect, it } from 'vitest';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import { type CheckoutFigures, type CheckoutTerms, checkoutFigures, correctionDebt, debtBarberShares } from './checkoutMath.ts';

const cash = (amount: number, exchange_rate = 1, currency = 'SYP'): CheckoutPaymentLine => ({
  amount,
  currency,
  exchange_rate,
  method: 'cash',
});
const card = (amount: number): CheckoutPaymentLine => ({ ...cash(amount), method: 'card' });

const terms = (overrides: Partial<CheckoutTerms>): CheckoutTerms => ({
  subtotal: 1000,
  discount: 0,
  payments: [],
  availableCredit: 0,
  holdsCredit: true,
  ...overrides,
});

describe('checkoutFigures', () => {
  it.each<[string, Partial<CheckoutTerms>, Partial<CheckoutFigures>]>([
    [
      'each line at its own rate, a half rounding up',
      { payments: [cash(0.1, 2005, 'USD'), card(0.5), cash(2.5, 300.2, 'TRY')] },
      { paid: 201 + 1 + 751, cash: 201 + 751, debt: 1000 - 953 },
    ],
    [
      'an overpayment partly carried, the rest a tip',
      { payments: [cash(1200)], carryAsked: 150 },
      { paid: 1200, cash: 1200, creditCarried: 150, tip: 50, recordedPaid: 1050, paidRatio: 1.05 },
    ],
    [
      'carrying more than was overpaid keeps only the overpayment',
      { payments: [cash(1100)], carryAsked: 300 },
      { creditCarried: 100, tip: 0, recordedPaid: 1000, paidRatio: 1 },
    ],
    [
      'credit applied up to what is due',
      { subtotal: 200, availableCredit: 300, creditAsked: 500 },
      { creditApplied: 200, paid: 0, recordedPaid: 200, debt: 0, paidRatio: 1 },
    ],
    [
      'credit applied up to what the account holds, the rest paid',
      { availableCredit: 300, creditAsked: 500, payments: [cash(700)] },
      { creditApplied: 300, recordedPaid: 1000, cash: 700 },
    ],
    [
      'a discount equal to the subtotal leaves nothing due',
      { discount: 1000 },
      { due: 0, paidRatio: 0, debt: 0, tip: 0 },
    ],
    [
      'a shortfall becomes a debt',
      { payments: [cash(600)] },
      { debt: 400, forgiven: 0, recordedPaid: 600, paidRatio: 0.6 },
    ],
    [
      'a forgiven shortfall leaves no debt',
      { payments: [cash(600)], forgive: true },
      { debt: 0, forgiven: 400, recordedPaid: 600, paidRatio: 0.6 },
    ],
    [
      'nothing to forgive when all is paid',
      { payments: [cash(1000)], forgive: true },
      { forgiven: 0, debt: 0 },
    ],
    [
      'a customer without an account carries nothing and uses nothing',
      { holdsCredit: false, availableCredit: 300, creditAsked: 100, carryAsked: 150, payments: [cash(1200)] },
      { creditApplied: 0, creditCarried: 0, tip: 200, recordedPaid: 1200, paidRatio: 1.2 },
    ],
  ])('%s', (_, given, expected) => {
    expect(checkoutFigures(terms(given))).toMatchObject(expected);
  });
});

describe('debtBarberShares', () => {
  it('gives each barber his commission on the unpaid part, dropping shares that round to nothing', () => {
    const rows = [
      { barber_id: 'samer', price_at_time: 1000, commission_rate: 40 },
      { barber_id: 'rami', price_at_time: 500, commission_rate: 20 },
      { price_at_time: 300, commission_rate: 50 },
      { barber_id: 'samer', price_at_time: 201, commission_rate: 40 },
      { barber_id: 'nabil', price_at_time: 10, commission_rate: 10 },
    ];
    expect(debtBarberShares(rows, 400, 1000)).toEqual([
      { barber_id: 'samer', amount: 160 + 32 },
      { barber_id: 'rami', amount: 40 },
    ]);
    expect(debtBarberShares(rows, 0, 0)).toEqual([]);
  });
});

describe('correctionDebt', () => {
  it.each<[string, number, boolean, number]>([
    ['payments and asked credit lower the debt', 300, false, 200],
    ['asked credit beyond the due leaves none', 2000, false, 0],
    ['forgiveness leaves none', 0, true, 0],
  ])('%s', (_, creditAsked, forgive, debt) => {
    expect(correctionDebt(1500, 0, [cash(1000)], creditAsked, forgive)).toEqual({ due: 1500, paid: 1000, debt });
  });
});
