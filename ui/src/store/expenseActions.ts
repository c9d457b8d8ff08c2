/*
 * Expenses and their categories. Every expense, whatever its method, keeps
 * one cash row that is rewritten from the stored expense after each change,
 * so the row never drifts from its source. Expenses log no activity entry.
 */
import type { Row, WriteStep } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import type { StoreContext } from './appStore.ts';
import { deleteCashRowSteps, upsertCashRowSteps } from './cashPosting.ts';
import { readExpenseCategoryUses } from './cashReads.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp } from './money.ts';
import { asRow, definedOnly, nameOf, numberOf, rateOf, textOf } from './rowReaders.ts';
import { deleteStep, insertStep, updateStep } from './writeSteps.ts';
import type { ExpenseSlice } from './sliceTypes.ts';

export function createExpenseSlice({ get }: StoreContext): ExpenseSlice {
  /** The steps of the expense's cash row, from its values as they will be stored. */
  function expensePostingSteps(expense: Row): Promise<WriteStep[]> {
    const category = nameOf(get().expenseCategories, expense.category_id);
    const beneficiary = textOf(expense.beneficiary);
    return upsertCashRowSteps(get().adapter, actingUserId(get), {
      type: 'expense_payment',
      amount: numberOf(expense.amount),
      currency: textOf(expense.currency),
      exchange_rate: rateOf(expense.exchange_rate),
      date: textOf(expense.date),
      party_name: beneficiary !== '' ? beneficiary : category,
      ref_type: 'expense',
      ref_id: String(expense.id),
      notes: category === undefined ? 'مصروف' : `مصروف — ${category}`,
    });
  }

  return {
    async addExpense(fields) {
      const expense = definedOnly({
        ...fields,
        id: newId(),
        amount_syp: amountInSyp(fields.amount, fields.currency, fields.exchange_rate),
        created_by: actingUserId(get),
        created_at: nowIso(),
      });
      await get().commitSteps([insertStep('expenses', expense), ...(await expensePostingSteps(expense))]);
      await get().refreshAll();
    },

    async updateExpense(id, changes) {
      const { amount, currency, exchange_rate: rate } = changes;
      const recomputed =
        amount !== undefined && typeof currency === 'string' && currency !== '' && rate !== undefined
          ? { amount_syp: amountInSyp(amount, currency, rate) }
          : {};
      const written = definedOnly({ ...changes, ...recomputed });
      const stored = asRow(await get().adapter.getById('expenses', id));
      await get().commitSteps([
        updateStep('expenses', id, written),
        ...(stored === undefined ? [] : await expensePostingSteps({ ...stored, ...written })),
      ]);
      await get().refreshAll();
    },

    async deleteExpense(id) {
      await get().commitSteps([...(await deleteCashRowSteps(get().adapter, 'expense', id)), deleteStep('expenses', id)]);
      await get().refreshAll();
    },

    async addExpenseCategory(name) {
      const sortOrder = get().expenseCategories.length;
      await get().adapter.insert('expense_categories', { id: newId(), name, sort_order: sortOrder, created_at: nowIso() });
      await get().refreshAll();
    },

    async updateExpenseCategory(id, name) {
      await get().adapter.update('expense_categories', id, { name });
      await get().refreshAll();
    },

    async deleteExpenseCategory(id) {
      if ((await readExpenseCategoryUses(get().adapter, id)) > 0) return;
      await get().adapter.delete('expense_categories', id);
      await get().refreshAll();
    },
  };
}
