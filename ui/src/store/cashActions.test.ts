/*
 * Manual cash rows and barber payouts over the real host, and the rule that
 * keeps a source record's own row out of the cash box's reach.
 */
import { describe, expect, it } from 'vitest';
import { activityOf, moneyStore, samer } from './moneyFixture.ts';
import { stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

describe('manual cash rows', () => {
  it('takes the direction and pounds from the row, after an edit too, and logs each step', async () => {
    const store = await moneyStore(host);
    const row = await store.getState().addCashTransaction({
      type: 'capital_injection',
      amount: 2.5,
      currency: 'USD',
      exchange_rate: 13_001,
      date: '2024-03-01',
      notes: 'ضخ',
    });
    expect(await host.adapter.getById('cash_transactions', String(row.id))).toMatchObject({
      direction: 'in',
      amount_syp: 32_503,
      created_by: 'u-owner',
    });

    await store.getState().editCashTransaction(String(row.id), { type: 'owner_withdrawal', amount: 100, currency: 'SYP' });
    expect(await host.adapter.getById('cash_transactions', String(row.id))).toMatchObject({
      type: 'owner_withdrawal',
      direction: 'out',
      amount: 100,
      amount_syp: 100,
      notes: 'ضخ',
    });
    await store.getState().deleteCashTransaction(String(row.id));
    expect(await host.adapter.getById('cash_transactions', String(row.id))).toBeNull();
    expect(await activityOf(host)).toEqual([
      ['create', 'cash_transaction', 'ضخ رأس مال — 2.5 USD'],
      ['update', 'cash_transaction', 'مسحوبات المالك — 100 SYP'],
      ['delete', 'cash_transaction', 'مسحوبات المالك'],
    ]);
  });

  it('pays a barber with a manual row that names him and stays editable', async () => {
    const store = await moneyStore(host);
    await store.getState().payBarber({ barber_id: samer.id, amount: 50_000, currency: 'SYP', exchange_rate: 1, date: '2024-03-02', notes: 'أسبوع' });
    const [row] = (await host.adapter.getAll('cash_transactions'));
    expect(row).toMatchObject({
      type: 'barber_payment',
      direction: 'out',
      amount_syp: 50_000,
      party_name: 'سامر',
      ref_type: 'barber',
      ref_id: samer.id,
      date: '2024-03-02',
      notes: 'أسبوع',
    });
    await store.getState().editCashTransaction(String(row?.id), { amount: 40_000 });
    expect((await host.adapter.getAll('cash_transactions'))[0]).toMatchObject({ amount: 40_000, amount_syp: 40_000 });
  });
});

describe('rows that belong to a source record', () => {
  // Put in storage behind the store's back: the store has not loaded them.
  it.each(['appointment', 'expense', 'debt', 'payable', 'advance', 'closing'])(
    'refuses to edit or delete a row whose source is %s, loaded or not, and writes nothing',
    async (refType) => {
      const store = await moneyStore(host);
      const row = {
        id: 'auto',
        type: 'other_in',
        direction: 'in',
        amount: 10,
        amount_syp: 10,
        ref_type: refType,
        ref_id: 'x',
        date: '2024-03-01',
        created_at: stamp,
      };
      await host.adapter.insert('cash_transactions', row);
      for (const loaded of [false, true]) {
        if (loaded) await store.getState().refreshAll();
        await expect(store.getState().editCashTransaction('auto', { amount: 99 })).rejects.toThrow('CASH_DERIVED_READONLY');
        await expect(store.getState().deleteCashTransaction('auto')).rejects.toThrow('CASH_DERIVED_READONLY');
      }
      expect(await host.adapter.getById('cash_transactions', 'auto')).toMatchObject({ amount: 10 });
      expect(await activityOf(host)).toEqual([]);
    },
  );
});
