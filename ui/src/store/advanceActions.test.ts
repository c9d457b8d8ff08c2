/*
 * Staff advances over the real host: the installment split, what an edit
 * keeps of what was already deducted, and paying and settling.
 */
import { describe, expect, it } from 'vitest';
import type { AppStore } from './createAppStore.ts';
import { activityOf, cashRowsOf, moneyStore, samer } from './moneyFixture.ts';
import { type HostFixture, useRealHost } from './testHost.ts';

const host = useRealHost();

const base = {
  barber_id: samer.id,
  currency: 'SYP',
  exchange_rate: 1,
  date: '2024-03-01',
  reason: 'طارئ',
  deduction_type: 'installments',
  notes: null,
};

async function installments(fixture: HostFixture, advanceId: string): Promise<[unknown, unknown, unknown][]> {
  const rows = await fixture.adapter.query('advance_installments', { advance_id: advanceId });
  return rows
    .map((row): [unknown, unknown, unknown] => [row.amount, row.due_date, row.paid])
    .sort((a, b) => String(a[1]).localeCompare(String(b[1])));
}

const onlyAdvance = (store: AppStore) => {
  const [advance] = store.getState().advances;
  return { advance, id: String(advance?.id) };
};

describe('addAdvance', () => {
  it.each<[string, number, string, number, number, number[]]>([
    ['1,000 SYP in 3', 1_000, 'SYP', 1, 3, [333, 333, 334]],
    ['100 SYP in 6', 100, 'SYP', 1, 6, [17, 17, 17, 17, 17, 15]],
    ['10 USD at 13,000 in 4', 10, 'USD', 13_000, 4, [32_500, 32_500, 32_500, 32_500]],
  ])('splits %s into weekly installments, the last taking the rounding', async (_, amount, currency, rate, count, parts) => {
    const store = await moneyStore(host);
    await store.getState().addAdvance({ ...base, amount, currency, exchange_rate: rate, installments_count: count });
    const { advance, id } = onlyAdvance(store);
    const syp = parts.reduce((sum, part) => sum + part, 0);
    expect(advance).toMatchObject({ amount_syp: syp, remaining: syp, approved_by: 'u-owner' });
    const due = ['2024-03-08', '2024-03-15', '2024-03-22', '2024-03-29', '2024-04-05', '2024-04-12'];
    expect(await installments(host, id)).toEqual(parts.map((part, i) => [part, due[i], 0]));
    expect(await cashRowsOf(host, 'advance', id)).toEqual([
      expect.objectContaining({ type: 'advance_payment', amount_syp: syp, party_name: 'سامر', notes: 'سلفة — سامر (طارئ)' }),
    ]);
  });

  it('records an opening-balance advance without a cash row, and an edit does not give it one', async () => {
    const store = await moneyStore(host);
    await store.getState().addAdvance({ ...base, amount: 5_000, deduction_type: 'full', installments_count: 1, is_opening: true });
    const { id } = onlyAdvance(store);
    await store.getState().updateAdvance(id, { ...base, amount: 6_000, deduction_type: 'full', installments_count: 1 });
    expect(store.getState().advances[0]).toMatchObject({ amount_syp: 6_000, remaining: 6_000 });
    expect(await cashRowsOf(host, 'advance', id)).toEqual([]);
    expect(await installments(host, id)).toEqual([]);
  });
});

describe('updateAdvance', () => {
  it('keeps what was deducted, rewrites the cash row and re-splits only the unpaid rest', async () => {
    const store = await moneyStore(host);
    await store.getState().addAdvance({ ...base, amount: 100, currency: 'USD', exchange_rate: 13_000, installments_count: 2 });
    const { id } = onlyAdvance(store);
    const first = store.getState().advanceInstallments.find((row) => row.due_date === '2024-03-08');
    await store.getState().payInstallment(String(first?.id));
    // 650,000 of 1,300,000 deducted; 120 USD is 1,560,000, so 910,000 remain.
    await store.getState().updateAdvance(id, { ...base, amount: 120, currency: 'USD', exchange_rate: 13_000, date: '2024-04-01', installments_count: 2 });
    expect(store.getState().advances[0]).toMatchObject({ amount_syp: 1_560_000, remaining: 910_000 });
    expect(await installments(host, id)).toEqual([
      [650_000, '2024-03-08', 1],
      [455_000, '2024-04-08', 0],
      [455_000, '2024-04-15', 0],
    ]);
    expect(await cashRowsOf(host, 'advance', id)).toEqual([expect.objectContaining({ amount: 120, amount_syp: 1_560_000, date: '2024-04-01' })]);

    await store.getState().deleteAdvance(id);
    expect([store.getState().advances, await installments(host, id), await cashRowsOf(host, 'advance', id)]).toEqual([[], [], []]);
  });
});

describe('payInstallment and settleAdvance', () => {
  it('lowers the remaining amount once per installment, and a settlement takes the rest', async () => {
    const store = await moneyStore(host);
    await store.getState().addAdvance({ ...base, amount: 1_000, installments_count: 3 });
    const { id } = onlyAdvance(store);
    const first = String(store.getState().advanceInstallments.find((row) => row.amount === 333)?.id);
    await store.getState().payInstallment(first);
    await store.getState().payInstallment(first);
    expect(store.getState().advances[0]).toMatchObject({ remaining: 667 });

    await store.getState().settleAdvance(id);
    await store.getState().settleAdvance(id);
    expect(store.getState().advances[0]).toMatchObject({ remaining: 0 });
    expect((await installments(host, id)).map((row) => row[2])).toEqual([1, 1, 1]);
    expect(await activityOf(host)).toEqual([['update', 'advance', 'تحصيل كامل سلفة سامر: 667 SYP']]);
  });
});
