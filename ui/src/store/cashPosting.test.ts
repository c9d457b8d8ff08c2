/*
 * The posting steps over the real host: one row per source that follows
 * its source, and one row per payment.
 */
import { describe, expect, it } from 'vitest';
import type { CashPosting } from './cashPosting.ts';
import { cashRowSteps, deleteCashRowSteps, upsertCashRowSteps } from './cashPosting.ts';
import { cashRowsOf, moneyStore, owner } from './moneyFixture.ts';
import { useRealHost } from './testHost.ts';

const host = useRealHost();

const posting = (changes: Partial<CashPosting> = {}): CashPosting => ({
  type: 'expense_payment',
  amount: 1.5,
  currency: 'USD',
  exchange_rate: 13_001,
  date: '2024-03-01',
  party_name: 'المورّد',
  ref_type: 'expense',
  ref_id: 'e1',
  notes: 'مصروف',
  ...changes,
});

describe('upsertCashRowSteps', () => {
  it('makes the source row, rewrites it in place and removes it at 0', async () => {
    await moneyStore(host);
    const { adapter } = host;
    await adapter.writeBatch(await upsertCashRowSteps(adapter, owner.id, posting()));
    const [made] = await cashRowsOf(host, 'expense', 'e1');
    // 1.5 x 13,001 = 19,501.5: the half goes up.
    expect(made).toMatchObject({ direction: 'out', amount_syp: 19_502, created_by: owner.id, party_name: 'المورّد' });

    await adapter.writeBatch(await upsertCashRowSteps(adapter, undefined, posting({ type: 'other_in', amount: 200, currency: 'SYP', exchange_rate: 1, party_name: null })));
    expect(await cashRowsOf(host, 'expense', 'e1')).toEqual([
      { ...made, type: 'other_in', direction: 'in', amount: 200, currency: 'SYP', exchange_rate: 1, amount_syp: 200, party_name: null },
    ]);

    await adapter.writeBatch(await upsertCashRowSteps(adapter, owner.id, posting({ amount: 0 })));
    expect(await cashRowsOf(host, 'expense', 'e1')).toEqual([]);
  });
});

describe('cashRowSteps and deleteCashRowSteps', () => {
  it('adds a row per payment, none for 0, and removes only the rows of that reference', async () => {
    await moneyStore(host);
    const { adapter } = host;
    const payment = posting({ type: 'debt_collection', ref_type: 'debt', amount: 10, currency: 'SYP', exchange_rate: 1 });
    expect(cashRowSteps(owner.id, { ...payment, amount: 0 })).toEqual([]);
    await adapter.writeBatch([
      ...cashRowSteps(owner.id, payment),
      ...cashRowSteps(owner.id, payment),
      ...cashRowSteps(owner.id, { ...payment, ref_id: 'e2' }),
    ]);
    expect((await cashRowsOf(host, 'debt', 'e1')).map((row) => row.amount_syp)).toEqual([10, 10]);

    await adapter.writeBatch(await deleteCashRowSteps(adapter, 'debt', 'e1'));
    expect(await cashRowsOf(host, 'debt', 'e1')).toEqual([]);
    expect(await cashRowsOf(host, 'debt', 'e2')).toHaveLength(1);
  });
});
