/*
 * Customer debts and supplier payables over the real host: payments in the
 * record's currency at the day's rate, the exchange difference they leave,
 * barber shares earned as the debt is paid, and the refusals that come
 * before any write.
 */
import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import { activityOf, ahmad, cashRowsOf, maher, moneyStore, samer } from './moneyFixture.ts';
import { stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

const addDebt = async (store: AppStore, amount: number, currency: string, rate: number): Promise<string> => {
  await store.getState().addDebt({ customer_id: ahmad.id, amount, currency, exchange_rate: rate, date: '2024-03-01', notes: null });
  return String(store.getState().openDebts[0]?.id);
};

const addPayable = async (store: AppStore, amount: number, currency: string, rate: number): Promise<string> => {
  await store.getState().addPayable({ party_name: 'مورّد الشامبو', amount, currency, exchange_rate: rate, date: '2024-03-01' });
  return String(store.getState().payables[0]?.id);
};

type Payment = [amount: number, rate: number];

describe('payments and exchange differences', () => {
  // record amount, currency, recorded rate, payments, then paid, status, difference and the pounds of each cash row
  it.each<[string, number, string, number, Payment[], number, string, number, number[]]>([
    ['a debt paid 40 of 100 USD at a higher rate', 100, 'USD', 13_000, [[40, 14_000]], 40, 'open', 40_000, [560_000]],
    ['a debt paid in two parts, the second over the rest', 100, 'USD', 13_000, [[60, 12_500], [70, 13_000]], 100, 'paid', -30_000, [750_000, 520_000]],
    ['a debt over-paid in pounds', 100, 'SYP', 1, [[150, 1]], 100, 'paid', 0, [100]],
    ['a fractional dollar part whose difference rounds half up', 10, 'USD', 13_000, [[0.5, 13_001]], 0.5, 'open', 1, [6_501]],
  ])('%s', async (_, amount, currency, rate, payments, paid, status, difference, rows) => {
    const store = await moneyStore(host);
    const id = await addDebt(store, amount, currency, rate);
    for (const [part, payRate] of payments) await store.getState().payDebt(id, part, payRate, '2024-03-05');
    expect((await store.getState().readDebts('all'))[0]).toMatchObject({ paid_amount: paid, status, exchange_diff_syp: difference });
    const cash = await cashRowsOf(host, 'debt', id);
    expect(cash.map((row) => row.amount_syp)).toEqual(rows);
    expect(cash[0]).toMatchObject({ type: 'debt_collection', direction: 'in', currency, date: '2024-03-05', party_name: 'أحمد', notes: 'تحصيل دين — أحمد' });
  });

  it.each<[string, number, number, Payment[], number, string, number, number[]]>([
    ['a payable paid at a lower rate', 100, 14_000, [[100, 13_500]], 100, 'paid', 50_000, [1_350_000]],
    ['a payable paid in part at a higher rate', 100, 14_000, [[30, 14_200]], 30, 'open', -6_000, [426_000]],
  ])('%s', async (_, amount, rate, payments, paid, status, difference, rows) => {
    const store = await moneyStore(host);
    const id = await addPayable(store, amount, 'USD', rate);
    for (const [part, payRate] of payments) await store.getState().payPayable(id, part, payRate);
    expect(store.getState().payables[0]).toMatchObject({ paid_amount: paid, status, exchange_diff_syp: difference });
    const cash = await cashRowsOf(host, 'payable', id);
    expect(cash.map((row) => row.amount_syp)).toEqual(rows);
    expect(cash[0]).toMatchObject({ type: 'supplier_payment', direction: 'out', party_name: 'مورّد الشامبو', notes: 'دفعة التزام — مورّد الشامبو' });
  });

  it('logs each step in the words of the activity log', async () => {
    const store = await moneyStore(host);
    const debt = await addDebt(store, 100, 'USD', 13_000);
    await store.getState().payDebt(debt, 40, 13_000);
    await store.getState().editDebt(debt, { amount: 90 });
    await store.getState().deleteDebt(debt);
    const payable = await addPayable(store, 50, 'USD', 13_000);
    await store.getState().payPayable(payable, 20, 13_000);
    await store.getState().editPayable(payable, { amount: 60 });
    await store.getState().deletePayable(payable);
    expect(await activityOf(host)).toEqual([
      ['create', 'debt', '100 USD'],
      ['update', 'debt', 'سداد 40 USD'],
      ['update', 'debt', 'تعديل دين: 90 USD'],
      ['delete', 'debt', null],
      ['create', 'payable', 'مورّد الشامبو — 50 USD'],
      ['update', 'payable', 'سداد 20 USD'],
      ['update', 'payable', 'تعديل التزام: 60 USD'],
      ['delete', 'payable', null],
    ]);
    expect([await cashRowsOf(host, 'debt', debt), await cashRowsOf(host, 'payable', payable)]).toEqual([[], []]);
  });
});

describe('refusals before any write', () => {
  it.each<[number, number]>([
    [Number.NaN, 13_000],
    [-5, 13_000],
    [0, 13_000],
    [Number.POSITIVE_INFINITY, 13_000],
    [10, 0],
    [10, -1],
    [10, Number.NaN],
  ])('a payment of %s at rate %s', async (amount, rate) => {
    const store = await moneyStore(host);
    const debt = await addDebt(store, 100, 'USD', 13_000);
    const payable = await addPayable(store, 100, 'USD', 13_000);
    const before = await Promise.all(['debts', 'payables', 'cash_transactions', 'activity_log'].map((name) => host.adapter.getAll(name)));
    await expect(store.getState().payDebt(debt, amount, rate)).rejects.toThrow('INVALID_PAYMENT');
    await expect(store.getState().payPayable(payable, amount, rate)).rejects.toThrow('INVALID_PAYMENT');
    const after = await Promise.all(['debts', 'payables', 'cash_transactions', 'activity_log'].map((name) => host.adapter.getAll(name)));
    expect(after).toEqual(before);
  });

  it.each<['debt' | 'payable', number, string | null, string]>([
    ['debt', 30, 'AMOUNT_BELOW_PAID', 'open'],
    ['debt', 40, null, 'paid'],
    ['debt', 100, null, 'open'],
    ['payable', 39.5, 'AMOUNT_BELOW_PAID', 'open'],
    ['payable', 40, null, 'paid'],
  ])('an edit of a %s paid 40 to %s', async (kind, amount, refusal, status) => {
    const store = await moneyStore(host);
    const id = kind === 'debt' ? await addDebt(store, 50, 'USD', 13_000) : await addPayable(store, 50, 'USD', 13_000);
    if (kind === 'debt') await store.getState().payDebt(id, 40, 13_000);
    else await store.getState().payPayable(id, 40, 13_000);
    const edit = kind === 'debt' ? store.getState().editDebt(id, { amount }) : store.getState().editPayable(id, { amount });
    if (refusal === null) await edit;
    else await expect(edit).rejects.toThrow(refusal);
    const record = (kind === 'debt' ? await store.getState().readDebts('all') : store.getState().payables)[0];
    expect(record).toMatchObject({ amount: refusal === null ? amount : 50, status, amount_syp: (refusal === null ? amount : 50) * 13_000 });
  });
});

describe('barber shares of a debt', () => {
  async function sharedDebt(store: AppStore): Promise<string> {
    const debt: Row = {
      id: 'd-shared',
      customer_id: ahmad.id,
      amount: 1_000,
      currency: 'SYP',
      exchange_rate: 1,
      amount_syp: 1_000,
      date: '2024-02-20',
      barber_shares: [{ barber_id: samer.id, amount: 300 }, { barber_id: maher.id, amount: 100 }],
      created_at: stamp,
    };
    await host.adapter.insert('debts', debt);
    await store.getState().refreshAll();
    return 'd-shared';
  }

  it('pays each barber his part of every payment, scales the shares with an edit, and deletes them with the debt', async () => {
    const store = await moneyStore(host);
    const id = await sharedDebt(store);
    await store.getState().payDebt(id, 500, 1, '2024-03-05');
    const reason = 'حصة من سداد دين الزبون «أحمد» بتاريخ 2024-02-20 — الحلاق ';
    expect((await host.adapter.getAll('pay_adjustments')).map((row) => [row.barber_id, row.amount, row.kind, row.reason, row.date])).toEqual([
      [samer.id, 150, 'reward', `${reason}سامر`, '2024-03-05'],
      [maher.id, 50, 'reward', `${reason}ماهر`, '2024-03-05'],
    ]);

    await store.getState().editDebt(id, { amount: 1_500 });
    expect(JSON.parse(String(store.getState().openDebts[0]?.barber_shares))).toEqual([
      { barber_id: samer.id, amount: 450 },
      { barber_id: maher.id, amount: 150 },
    ]);
    // 1,000 more pays off the debt; the shares are taken at 1,000 / 1,500.
    await store.getState().payDebt(id, 1_000, 1, '2024-03-06');
    expect((await host.adapter.getAll('pay_adjustments')).filter((row) => row.date === '2024-03-06').map((row) => row.amount)).toEqual([300, 100]);

    await store.getState().deleteDebt(id);
    expect([(await host.adapter.getAll('pay_adjustments')), await cashRowsOf(host, 'debt', id)]).toEqual([[], []]);
  });
});
