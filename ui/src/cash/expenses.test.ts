import { describe, expect, it } from 'vitest';
import { categoryUses, expensesOfDay } from './expenses.ts';

const expenses = [
  { id: 'e1', date: '2024-03-10', category_id: 'rent', amount: 10, currency: 'USD', amount_syp: 1300 },
  { id: 'e2', date: '2024-03-10', category_id: null, amount: 500, currency: 'SYP', amount_syp: 500 },
  { id: 'e3', date: '2024-03-09', category_id: 'rent', amount: 200, currency: 'SYP', amount_syp: 200 },
];

describe('expenses', () => {
  it('totals a day in pounds, foreign ones at their pound equivalent', () => {
    const day = expensesOfDay(expenses, '2024-03-10');
    expect([day.rows.map((e) => e.id), day.totalSyp]).toEqual([['e1', 'e2'], 1800]);
    expect(expensesOfDay(expenses, '2024-03-11').totalSyp).toBe(0);
  });

  it.each([
    ['rent', 2],
    ['food', 0],
  ])('counts the uses of %s over every day', (category, uses) => {
    expect(categoryUses(expenses, category)).toBe(uses);
  });
});
