import { describe, expect, it } from 'vitest';
import { computeProfitSummary } from './profitSummary.ts';
import { datedIn } from '../reports/visitFigures.ts';
import * as month from '../reports/monthFixture.ts';

function summaryOf(from: string, to: string) {
  const range = { from, to };
  return computeProfitSummary({
    appointments: datedIn(month.appointments, range),
    appointmentServices: month.appointmentServices,
    expenses: datedIn(month.expenses, range),
    debts: datedIn(month.debts, range),
    payables: datedIn(month.payables, range),
    barbers: month.barbers,
    attendance: month.attendance,
    from,
    to,
  });
}

describe('computeProfitSummary', () => {
  it.each([
    [
      'January: walk-in and booked visits, expenses in two currencies, a daily wage, gains and losses on exchange',
      month.january.from,
      month.january.to,
      {
        revenue: 65000,
        walkInRevenue: 35000,
        bookedRevenue: 30000,
        walkInCount: 2,
        totalExpenses: 172000,
        commissions: 12000,
        // Three days worked at 20000; the absent day earns nothing.
        baseWages: 60000,
        // The collected dollar debt's gain less the dollar payable's loss; December's debt is not this month's.
        exchangeDiff: 8500,
        netProfit: -170500,
      },
    ],
    [
      "December keeps its own debt's exchange difference, though it was paid in January",
      '2025-12-01',
      '2025-12-31',
      {
        revenue: 99000,
        walkInRevenue: 0,
        bookedRevenue: 99000,
        walkInCount: 0,
        totalExpenses: 1000,
        commissions: 39600,
        baseWages: 0,
        exchangeDiff: 1500,
        netProfit: 59900,
      },
    ],
    [
      'a period without records',
      '2030-01-01',
      '2030-01-31',
      {
        revenue: 0,
        walkInRevenue: 0,
        bookedRevenue: 0,
        walkInCount: 0,
        totalExpenses: 0,
        commissions: 0,
        baseWages: 0,
        exchangeDiff: 0,
        netProfit: 0,
      },
    ],
  ])('%s', (_, from, to, expected) => {
    expect(summaryOf(from, to)).toEqual(expected);
  });
});
