/* What the expenses page counts: a day's expenses with their total, and the uses of a category. */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf } from '../store/rowReaders.ts';

export function expensesOfDay(expenses: readonly Row[], date: string): { rows: Row[]; totalSyp: number } {
  const rows = expenses.filter((expense) => expense.date === date);
  return { rows, totalSyp: rows.reduce((sum, expense) => sum + numberOf(expense.amount_syp), 0) };
}

/** How many expenses of any day use the category. */
export function categoryUses(expenses: readonly Row[], categoryId: unknown): number {
  return expenses.filter((expense) => expense.category_id === categoryId).length;
}
