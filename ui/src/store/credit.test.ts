import { describe, expect, it } from 'vitest';
import {
  availableCredit,
  clampCreditApplied,
  clampCreditGranted,
  creditBalanceAfterChange,
  customerCreditHistory,
  positiveRounded,
  type CreditAppointment,
} from './credit.ts';
import { walkInCustomerId } from './vocabulary.ts';

const visit = (
  id: string,
  date: string,
  granted: number | null,
  applied: number | null,
  more: Partial<CreditAppointment> = {},
): CreditAppointment => ({
  id,
  customer_id: 'c1',
  status: 'completed',
  date,
  credit_granted_syp: granted,
  credit_applied_syp: applied,
  ...more,
});

describe('positiveRounded', () => {
  it.each<[unknown, number]>([
    [2.5, 3],
    [0.4, 0],
    [-5, 0],
    [0, 0],
    [null, 0],
    [undefined, 0],
    ['500', 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
  ])('%o counts as %i', (value, counted) => {
    expect(positiveRounded(value)).toBe(counted);
  });
});

describe('customerCreditHistory', () => {
  const appointments = [
    visit('a3', '2024-03-10', 0, 700),
    visit('a1', '2024-03-05', 1000, null),
    visit('a2', '2024-03-05', 200.5, 0),
    visit('x1', '2024-03-01', 900, 0, { status: 'cancelled' }),
    visit('x2', '2024-03-01', 900, 0, { customer_id: 'c2' }),
    visit('x3', '2024-03-01', null, 0),
  ];

  it('lists the completed movements of the customer by date, ties in input order', () => {
    expect(customerCreditHistory(appointments, 'c1')).toEqual([
      { appointment_id: 'a1', date: '2024-03-05', granted: 1000, applied: 0 },
      { appointment_id: 'a2', date: '2024-03-05', granted: 201, applied: 0 },
      { appointment_id: 'a3', date: '2024-03-10', granted: 0, applied: 700 },
    ]);
  });

  it.each<[string, readonly CreditAppointment[] | null, string | null, string | undefined, number]>([
    ['the whole account', appointments, 'c1', undefined, 501],
    ['without the appointment at the checkout', appointments, 'c1', 'a3', 1201],
    [
      'of the walk-in customer',
      [visit('w', '2024-03-01', 800, 0, { customer_id: walkInCustomerId })],
      walkInCustomerId,
      undefined,
      0,
    ],
    ['of nobody', appointments, null, undefined, 0],
    ['of a list that is none', null, 'c1', undefined, 0],
    ['overspent', [visit('a', '2024-03-01', 100, 0), visit('b', '2024-03-02', 0, 300)], 'c1', undefined, 0],
  ])('available credit %s', (_, list, customer, excluded, credit) => {
    expect(availableCredit(list, customer, excluded)).toBe(credit);
  });
});

describe('clamps', () => {
  it.each<[number | null | undefined, number, number, number]>([
    [500, 1000, 800, 500],
    [1500, 1000, 800, 800],
    [1500, 600, 800, 600],
    [undefined, 1000, 800, 0],
    [-20, 1000, 800, 0],
    [99.5, 1000, 800, 100],
    [500, -50, 800, 0],
    [500, 1000, -10, 0],
  ])('applying %o of %i available against %i due takes %i', (requested, available, due, applied) => {
    expect(clampCreditApplied(requested, available, due)).toBe(applied);
  });

  it.each<[number | null | undefined, number, number]>([
    [300, 500, 300],
    [800, 500, 500],
    [300, 249.5, 250],
    [-1, 500, 0],
    [300, -100, 0],
    [null, 500, 0],
  ])('carrying %o of %d over-paid keeps %i', (requested, overpaid, granted) => {
    expect(clampCreditGranted(requested, overpaid)).toBe(granted);
  });
});

describe('creditBalanceAfterChange', () => {
  // a1 granted the credit that a2 later spent.
  const account = [visit('a1', '2024-03-01', 1000, 0), visit('a2', '2024-03-05', 0, 700)];

  it.each<[string, string, { granted?: number | null; applied?: number | null } | undefined, number]>([
    ['unchanged figures', 'a1', { granted: 1000, applied: 0 }, 300],
    ['a reversal of the granting checkout, below 0', 'a1', undefined, -700],
    ['a smaller grant', 'a1', { granted: 400.5 }, -299],
    ['a reversal of the spending checkout', 'a2', undefined, 1000],
    ['a row that is not in the list', 'zz', { granted: 50, applied: 0 }, 300],
  ])('%s', (_, id, proposal, balance) => {
    expect(creditBalanceAfterChange(account, id, proposal)).toBe(balance);
  });

  it('counts only completed rows besides the changed one, which counts whatever its status', () => {
    const rows = [visit('a1', '2024-03-01', 1000, 0, { status: 'cancelled' }), visit('a2', '2024-03-05', 0, 200)];
    expect(creditBalanceAfterChange(rows, 'a2', { granted: 0, applied: 200 })).toBe(-200);
    expect(creditBalanceAfterChange(rows, 'a1', { granted: 1000, applied: 0 })).toBe(800);
    expect(creditBalanceAfterChange(null, 'a1')).toBe(0);
  });
});
