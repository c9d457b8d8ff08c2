import { describe, expect, it } from 'vitest';
import {
  creditLines,
  customerRanking,
  debtDescription,
  statementPresetRange,
  statementSummary,
  visitLines,
  type StatementPreset,
} from './customerStatement.ts';
import { datedIn } from './visitFigures.ts';
import * as month from './monthFixture.ts';

describe('statement periods', () => {
  it.each<[string, StatementPreset, string, string]>([
    ['2026-03-10', 'last_month', '2026-02-01', '2026-02-28'],
    ['2024-03-10', 'last_month', '2024-02-01', '2024-02-29'],
    ['2027-01-05', 'last_month', '2026-12-01', '2026-12-31'],
    ['2027-01-05', 'this_month', '2027-01-01', '2027-01-05'],
    ['2027-01-05', 'all_time', '2000-01-01', '2027-01-05'],
  ])('on %s, %s is %s .. %s', (today, preset, from, to) => {
    expect(statementPresetRange(preset, today)).toEqual({ from, to });
  });
});

const period = datedIn(month.appointments, month.january);
const customers = [
  { id: 'walk_in', name: 'زبون غير دائم' },
  { id: 'c1', name: 'Ali Hasan', phone: '0944 111' },
  { id: 'c2', name: 'Huda', phone: '0933 222' },
  { id: 'c3', name: 'Nobody' },
];

describe('the summary', () => {
  it('splits by the walk-in customer, so a quick visit of a registered customer is his', () => {
    expect(statementSummary(period)).toEqual({
      total: 65000,
      visits: 3,
      walkInRevenue: 20000,
      walkInVisits: 1,
      registeredRevenue: 45000,
      registeredVisits: 2,
      registeredShare: 69,
      walkInShare: 31,
    });
    expect(customerRanking(customers, period).map((r) => [r.customer.id, r.visits, r.revenue])).toEqual([
      ['c1', 1, 30000],
      ['c2', 1, 15000],
    ]);
  });

  it('walk-in revenue alone is 100 % walk-in; a period without visits shares nothing', () => {
    const walkInOnly = period.filter((a) => a.customer_id === 'walk_in');
    expect([statementSummary(walkInOnly).registeredShare, statementSummary(walkInOnly).walkInShare]).toEqual([0, 100]);
    expect(customerRanking(customers, walkInOnly)).toEqual([]);
    expect([statementSummary([]).registeredShare, statementSummary([]).walkInShare]).toEqual([0, 0]);
  });
});

describe("one customer's statement", () => {
  it('lists every visit of the period with services, what was received and what stays owed', () => {
    const own = period.filter((a) => a.customer_id === 'c1');
    expect(visitLines(own, month.appointmentServices, month.services, month.debts).map((v) => [v.appointment.id, v.services, v.received, v.leftAsDebt])).toEqual([
      ['a1', 'Haircut، Beard', 30000, 15000],
      ['a4', 'Colour', null, 0],
    ]);
  });

  it('names what a debt was for', () => {
    expect(debtDescription(month.debts[0]!, month.appointments)).toBe('باقي زيارة بتاريخ 2026-01-05');
    expect(debtDescription({ appointment_id: 'lost', notes: 'cash loan' }, month.appointments)).toBe('دين مباشر — cash loan');
  });

  it('runs the credit balance without a floor', () => {
    expect(
      creditLines([
        { date: '2026-01-01', granted: 5000, applied: 0 },
        { date: '2026-01-09', granted: 0, applied: 5000 },
      ]).map((l) => l.balanceAfter),
    ).toEqual([5000, 0]);
  });
});
