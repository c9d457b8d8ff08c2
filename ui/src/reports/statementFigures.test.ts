import { describe, expect, it } from 'vitest';
import { advanceBalances, advanceTotals, balanceTotals, newestFirst, partyBalances, percentOf } from './statementFigures.ts';
import * as month from './monthFixture.ts';

describe('balances of debts and payables', () => {
  it('totals every record at its recorded rate, legacy pound rows included', () => {
    // Paid: 5000 + 10 x 12000 + 1 x 11000; open: 15000 + 3 x 11000.
    expect(balanceTotals(month.debts)).toEqual({ total: 184000, paid: 136000, open: 48000 });
    expect(balanceTotals(month.payables)).toEqual({ total: 86000, paid: 56000, open: 30000 });
  });

  it('groups by party, largest open balance first, with the foreign part still open', () => {
    const names: Record<string, string> = { c1: 'Ali', c2: 'Huda' };
    expect(partyBalances(month.debts, (d) => String(d.customer_id), (id) => names[id] ?? '')).toEqual([
      { name: 'Ali', count: 2, totalSyp: 64000, paidSyp: 16000, openSyp: 48000, foreign: ['٣ $'] },
      { name: 'Huda', count: 1, totalSyp: 120000, paidSyp: 120000, openSyp: 0, foreign: [] },
    ]);
    expect(partyBalances(month.payables, (p) => String(p.party_name)).map((r) => [r.name, r.openSyp])).toEqual([
      ['Landlord', 30000],
      ['Supplier', 0],
    ]);
  });
});

it('advances: the period given, and what is left to recover of every period', () => {
  const all = [
    { barber_id: 'b1', amount_syp: 50000, remaining: 20000, date: '2025-11-01' },
    { barber_id: 'b2', amount_syp: 30000, remaining: 30000, date: '2026-01-10' },
    { barber_id: 'b2', amount_syp: 10000, remaining: 0, date: '2026-01-03' },
    { barber_id: 'gone', amount_syp: 9000, remaining: 9000, date: '2026-01-04' },
  ];
  const period = all.filter((a) => a.date >= '2026-01-01');
  expect(advanceBalances(month.barbers, period, all)).toEqual([
    { name: 'Omar', count: 2, total: 40000, openBalance: 30000 },
    { name: 'Sami', count: 0, total: 0, openBalance: 20000 },
  ]);
  // The cards count every advance, a removed barber's too.
  expect(advanceTotals(period, all)).toEqual({ granted: 49000, open: 59000 });
});

it('lists newest first and shows a part of nothing as a dash', () => {
  expect(newestFirst([{ date: '2026-01-02' }, { date: '2026-01-09' }, { date: '2025-12-31' }]).map((r) => r.date)).toEqual([
    '2026-01-09',
    '2026-01-02',
    '2025-12-31',
  ]);
  expect([percentOf(1, 3), percentOf(1, 8), percentOf(5, 0)]).toEqual(['33%', '13%', '—']);
});
