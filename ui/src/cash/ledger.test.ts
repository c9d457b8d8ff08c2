import { describe, expect, it } from 'vitest';
import {
  cashBalanceUpTo,
  cashRowsOfDay,
  signedCashAmount,
  totalCashIn,
  totalCashOut,
  type CashLedgerRow,
} from './ledger.ts';

const row = (
  date: string,
  direction: string,
  amount_syp: number,
  more: Partial<CashLedgerRow> & { id?: string } = {},
): CashLedgerRow & { id?: string } => ({ date, direction, amount_syp, ...more });

describe('signedCashAmount', () => {
  it.each([
    ['in', 500, 500],
    ['out', 500, -500],
    ['sideways', 500, -500],
  ])('%s %i counts %i', (direction, amount, signed) => {
    expect(signedCashAmount(row('2024-03-01', direction, amount))).toBe(signed);
  });
});

describe('cashBalanceUpTo', () => {
  // Day 1 closed 200 short; day 2 closed 50 over.
  const rows = [
    row('2024-03-01', 'in', 10000),
    row('2024-03-01', 'out', 3000),
    row('2024-03-01', 'out', 200, { ref_type: 'closing' }),
    row('2024-03-02', 'in', 5000),
    row('2024-03-02', 'in', 50, { ref_type: 'closing' }),
    row('2024-03-03', 'out', 1000, { ref_type: 'expense' }),
  ];

  it.each([
    ['before any row', '2024-02-29', 0],
    ['a closed day, without its own adjustment', '2024-03-01', 7000],
    ['the next day, starting from the counted cash', '2024-03-02', 11800],
    ['a later day, with both adjustments', '2024-03-03', 10850],
    ['any day after the last row', '2024-04-01', 10850],
  ])('%s', (_, date, balance) => {
    expect(cashBalanceUpTo(rows, date)).toBe(balance);
  });

  it('is 0 for no rows', () => {
    expect(cashBalanceUpTo([], '2024-03-01')).toBe(0);
  });
});

describe('cashRowsOfDay', () => {
  it('keeps the day by creation time, missing times first and ties as given', () => {
    const rows = [
      row('2024-03-01', 'in', 1, { id: 'late', created_at: '2024-03-01T12:00:00.000Z' }),
      row('2024-03-02', 'in', 1, { id: 'other day', created_at: '2024-03-01T00:00:00.000Z' }),
      row('2024-03-01', 'in', 1, { id: 'tie 1', created_at: '2024-03-01T09:00:00.000Z' }),
      row('2024-03-01', 'in', 1, { id: 'unstamped', created_at: null }),
      row('2024-03-01', 'in', 1, { id: 'tie 2', created_at: '2024-03-01T09:00:00.000Z' }),
    ];
    expect(cashRowsOfDay(rows, '2024-03-01').map((r) => r.id)).toEqual(['unstamped', 'tie 1', 'tie 2', 'late']);
  });
});

describe('totals', () => {
  it('sum each direction and leave any other out', () => {
    const rows = [row('d', 'in', 700), row('d', 'out', 250), row('d', 'in', 300), row('d', 'IN', 999)];
    expect([totalCashIn(rows), totalCashOut(rows)]).toEqual([1000, 250]);
  });
});
