/*
 * Expenses over the real host: every expense keeps exactly one cash row that
 * follows the stored expense; a category in use is not deleted.
 */
import { describe, expect, it } from 'vitest';
import { cashRowsOf, moneyStore } from './moneyFixture.ts';
import { useRealHost } from './testHost.ts';
import type { ExpenseChanges } from './sliceTypes.ts';

const host = useRealHost();

describe('expenses', () => {
  it('posts a card expense, rewrites its row from the stored expense and removes both together', async () => {
    const store = await moneyStore(host);
    await store.getState().addExpenseCategory('إيجار');
    await store.getState().addExpenseCategory('كهرباء');
    const [rent, power] = store.getState().expenseCategories;
    expect([rent?.sort_order, power?.sort_order]).toEqual([0, 1]);

    await store.getState().addExpense({
      category_id: String(rent?.id),
      amount: 100,
      currency: 'USD',
      exchange_rate: 13_000,
      date: '2024-03-01',
      method: 'card',
    });
    const [expense] = await host.adapter.getAll('expenses');
    const id = String(expense?.id);
    expect(expense).toMatchObject({ amount_syp: 1_300_000, created_by: 'u-owner' });
    const [posted] = await cashRowsOf(host, 'expense', id);
    expect(posted).toMatchObject({ type: 'expense_payment', amount_syp: 1_300_000, party_name: 'إيجار', notes: 'مصروف — إيجار' });

    await store.getState().updateExpense(id, { amount: 500_000, currency: 'SYP', exchange_rate: 1, category_id: String(power?.id), beneficiary: 'الشركة' });
    expect((await host.adapter.getAll('expenses'))[0]).toMatchObject({ amount_syp: 500_000 });
    expect(await cashRowsOf(host, 'expense', id)).toEqual([
      expect.objectContaining({ id: posted?.id, amount_syp: 500_000, currency: 'SYP', party_name: 'الشركة', notes: 'مصروف — كهرباء' }),
    ]);

    await store.getState().deleteExpenseCategory(String(power?.id));
    expect(store.getState().expenseCategories).toHaveLength(2);

    await store.getState().deleteExpense(id);
    expect(await cashRowsOf(host, 'expense', id)).toEqual([]);
    await store.getState().deleteExpenseCategory(String(power?.id));
    expect(store.getState().expenseCategories.map((row) => row.name)).toEqual(['إيجار']);
  });

  // An expense of 10 USD at 13,000 (130,000), edited.
  it.each<[string, ExpenseChanges, number, number]>([
    ['the amount alone keeps the pounds', { amount: 20 }, 20, 130_000],
    ['the pounds sent without a currency stand', { amount: 20, amount_syp: 250_000 }, 20, 250_000],
    ['amount, currency and rate together recompute them', { amount: 20, currency: 'USD', exchange_rate: 13_500, amount_syp: 1 }, 20, 270_000],
  ])('%s', async (_, changes, amount, amountSyp) => {
    const store = await moneyStore(host);
    await store.getState().addExpense({ amount: 10, currency: 'USD', exchange_rate: 13_000, date: '2024-03-01', method: 'cash' });
    const id = String((await host.adapter.getAll('expenses'))[0]?.id);
    await store.getState().updateExpense(id, changes);
    expect((await host.adapter.getAll('expenses'))[0]).toMatchObject({ amount, amount_syp: amountSyp });
    // The row is rebuilt from the stored amount and rate, without a category: plain "مصروف".
    const rate = changes.exchange_rate ?? 13_000;
    expect(await cashRowsOf(host, 'expense', id)).toEqual([expect.objectContaining({ amount, amount_syp: amount * rate, notes: 'مصروف' })]);
  });
});
