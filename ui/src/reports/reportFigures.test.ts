import { describe, expect, it } from 'vitest';
import { barberPerformance, expenseCategoryTotals, expenseGroups, payableTotals, serviceDemand } from './reportFigures.ts';
import { datedIn } from './visitFigures.ts';
import * as month from './monthFixture.ts';

const periodAppointments = datedIn(month.appointments, month.january);
const periodExpenses = datedIn(month.expenses, month.january);

describe('the period report tables', () => {
  it('credits a visit to the barber who did it, commissions to the barber of each line', () => {
    expect(
      barberPerformance(month.barbers, periodAppointments, month.appointmentServices).map((r) => [r.barber.id, r.count, r.revenue, r.commission]),
    ).toEqual([
      ['b2', 2, 35000, 0],
      ['b1', 1, 30000, 12000],
    ]);
  });

  it('counts services of completed visits only, most asked first', () => {
    expect(serviceDemand(month.services, periodAppointments, month.appointmentServices).map((r) => [r.service.id, r.count, r.revenue])).toEqual([
      ['s1', 3, 65000],
      ['s2', 1, 20000],
    ]);
  });

  it('groups expenses by category, leaves out categories that spent nothing, and puts the rest last', () => {
    expect(expenseCategoryTotals(month.expenseCategories, periodExpenses)).toEqual([
      { category: 'Rent', total: 100000, count: 1 },
      { category: 'Supplies', total: 65000, count: 1 },
      { category: 'بدون تصنيف', total: 7000, count: 1 },
    ]);
  });

  it('an expense of a deleted category counts with those without one, so the groups add up to the period', () => {
    const groups = expenseGroups(month.expenseCategories, [...periodExpenses, { category_id: 'gone', amount_syp: 3000 }], (g) => g.count > 0);
    expect(groups.at(-1)).toEqual({ name: 'بدون تصنيف', count: 2, total: 10000 });
    expect(groups.reduce((sum, g) => sum + g.total, 0)).toBe(175000);
  });

  it("totals the period's payables at their recorded rates, the exchange difference with its sign", () => {
    expect(payableTotals(datedIn(month.payables, month.january))).toEqual({ total: 86000, paid: 56000, open: 30000, exchangeDiff: -1500 });
  });
});
