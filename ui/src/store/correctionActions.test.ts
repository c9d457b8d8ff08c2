/*
 * Undoing and correcting a checkout over the real host: what goes back, the
 * guards that refuse before any write, and the real repayments carried over
 * to the corrected debt.
 */
import { describe, expect, it } from 'vitest';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import type { Row } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import { debtCollectionHistory } from './correctionActions.ts';
import { stamp, useRealHost, logOf } from './testHost.ts';
import { bookVisit, pastVisitWithCredit, visitDay, visitStore } from './visitFixture.ts';

const host = useRealHost();

const cash = (amount: number): CheckoutPaymentLine => ({ amount, currency: 'SYP', exchange_rate: 1, method: 'cash' });

const rowsOf = async (collection: string, filter: Row): Promise<Row[]> => host.adapter.query(collection, filter);

/** Sami's 1,500 visit checked out with 900 in cash: a debt of 600 with shares 160 and 40. */
async function visitWithDebt(store: AppStore): Promise<{ id: string; debtId: string }> {
  const id = await bookVisit(store, 'sami', '10:00');
  await store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [cash(900)] });
  const debt = store.getState().openDebts.find((row) => row.appointment_id === id);
  return { id, debtId: String(debt?.id) };
}

/** Sami's visit paid 1,600 with 100 carried on his account. */
async function visitCarryingCredit(store: AppStore): Promise<string> {
  const id = await bookVisit(store, 'sami', '10:00');
  await store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [cash(1600)], credit_granted_syp: 100 });
  return id;
}

const laterVisitSpends = (credit: number) => pastVisitWithCredit(host, 'sami', '2024-05-20', { credit_applied_syp: credit });

/** What a refused action must leave as it was. */
const written = async (id: string) => ({
  visit: await host.adapter.getById('appointments', id),
  payments: await rowsOf('payments', { appointment_id: id }),
  debts: await rowsOf('debts', { appointment_id: id }),
  cash: await host.adapter.getAll('cash_transactions'),
});

describe('undoCompletion', () => {
  it('takes the checkout back and names what went', async () => {
    const store = await visitStore(host);
    const { id } = await visitWithDebt(store);
    await host.adapter.insert('daily_closings', { id: 'k1', date: visitDay, created_at: stamp });
    await store.getState().refreshAll();

    await store.getState().undoCompletion(id, 'خطأ في الإدخال');
    const state = store.getState();
    expect(state.appointments.find((row) => row.id === id)).toMatchObject({
      status: 'in_progress',
      total_amount: 0,
      final_amount: 0,
      paid_amount_syp: null,
      forgiven_amount_syp: null,
    });
    expect(await rowsOf('payments', { appointment_id: id })).toEqual([]);
    expect(await rowsOf('debts', { appointment_id: id })).toEqual([]);
    expect(await host.adapter.getAll('cash_transactions')).toEqual([]);
    expect(state.dayServiceLines.map((row) => row.commission_amount)).toEqual([400, 100]);
    expect(state.customers.find((row) => row.id === 'sami')).toMatchObject({ visit_count: 0, total_paid: 0, last_visit: null });
    expect((await logOf(store))[0]).toMatchObject({
      action: 'undo_complete',
      details: 'تراجع عن الإكمال: أُرجع 900 · حُذف دين غير مسدد · السبب: خطأ في الإدخال · تعديل بعد الإغلاق',
    });
  });

  it('clears the credit a visit carried while no later visit spent it', async () => {
    const store = await visitStore(host);
    const id = await visitCarryingCredit(store);
    await store.getState().undoCompletion(id);
    expect(await host.adapter.getById('appointments', id)).toMatchObject({ credit_granted_syp: null, status: 'in_progress' });
  });

  it.each<[string, (store: AppStore) => Promise<string>, string]>([
    [
      'a debt the customer began to repay',
      async (store) => {
        const { id, debtId } = await visitWithDebt(store);
        await store.getState().payDebt(debtId, 100, 1);
        return id;
      },
      'DEBT_HAS_REPAYMENTS',
    ],
    [
      'credit a later visit already spent',
      async (store) => {
        const id = await visitCarryingCredit(store);
        await laterVisitSpends(100);
        return id;
      },
      'CREDIT_REVERSAL_WOULD_STRAND:100',
    ],
  ])('refuses, before writing, %s', async (_, setUp, code) => {
    const store = await visitStore(host);
    const id = await setUp(store);
    const before = await written(id);
    await expect(store.getState().undoCompletion(id)).rejects.toThrow(code);
    expect(await written(id)).toEqual(before);
  });
});

describe('correctAppointmentCompletion', () => {
  it('checks the visit out again and re-applies the real repayments to the new debt', async () => {
    const store = await visitStore(host);
    const { id, debtId } = await visitWithDebt(store);
    await store.getState().payDebt(debtId, 200, 1, '2024-05-10');

    await store.getState().correctAppointmentCompletion(id, { discount: 0, payments: [cash(1000)] }, 'تصحيح المبلغ');
    const state = store.getState();
    expect(state.appointments.find((row) => row.id === id)).toMatchObject({ status: 'completed', paid_amount_syp: 1000 });
    expect(state.dayServiceLines.map((row) => row.commission_amount)).toEqual([267, 67]);
    expect((await rowsOf('payments', { appointment_id: id })).map((row) => row.amount_syp)).toEqual([1000]);
    const debts = await rowsOf('debts', { appointment_id: id });
    expect(debts).toEqual([expect.objectContaining({ amount: 600 - 100, paid_amount: 200, status: 'open' })]);
    const newDebt = String(debts[0]?.id);
    expect(newDebt).not.toBe(debtId);
    expect(await rowsOf('cash_transactions', { ref_type: 'debt' })).toEqual([
      expect.objectContaining({ ref_id: newDebt, type: 'debt_collection', amount_syp: 200, exchange_rate: 1, date: '2024-05-10' }),
    ]);
    // Shares of the new debt: 133 and 33; of a 200 repayment on 500: 53 and 13.
    const adjustments = await host.adapter.getAll('pay_adjustments');
    expect(adjustments.map((row) => [row.ref_id, row.barber_id, row.amount, row.date])).toEqual([
      [newDebt, 'samer', 53, '2024-05-10'],
      [newDebt, 'rami', 13, '2024-05-10'],
    ]);
    expect((await logOf(store)).find((row) => row.action === 'correct')).toMatchObject({
      entity_id: id,
      details: 'تصحيح: خصم 0 ← 0 · مقبوض 900 ← 1000 · تسوية: أُعيد تطبيق 1 سداداً فعلياً (200) · السبب: تصحيح المبلغ',
    });
  });

  it.each<[string, (store: AppStore) => Promise<string>, CheckoutPaymentLine[], boolean, string]>([
    [
      'repayments above the corrected debt',
      async (store) => {
        const { id, debtId } = await visitWithDebt(store);
        await store.getState().payDebt(debtId, 200, 1);
        return id;
      },
      [cash(1400)],
      false,
      'CORRECTION_WOULD_OVERPAY:100',
    ],
    [
      'forgiving a debt that was partly repaid',
      async (store) => {
        const { id, debtId } = await visitWithDebt(store);
        await store.getState().payDebt(debtId, 200, 1);
        return id;
      },
      [cash(900)],
      true,
      'CORRECTION_WOULD_OVERPAY:200',
    ],
    [
      'dropping carried credit a later visit spent',
      async (store) => {
        const id = await visitCarryingCredit(store);
        await laterVisitSpends(100);
        return id;
      },
      [cash(1500)],
      false,
      'CREDIT_REVERSAL_WOULD_STRAND:100',
    ],
  ])('refuses, before writing, %s', async (_, setUp, payments, forgive, code) => {
    const store = await visitStore(host);
    const id = await setUp(store);
    const before = await written(id);
    await expect(
      store.getState().correctAppointmentCompletion(id, { discount: 0, payments, forgive_remainder: forgive }),
    ).rejects.toThrow(code);
    expect(await written(id)).toEqual(before);
  });
});

describe('debtCollectionHistory', () => {
  it.each<[string, Row[], Row[]]>([
    [
      'the collection rows, oldest first',
      [
        { id: 'x2', type: 'debt_collection', amount: 30, exchange_rate: 14000, date: '2024-05-12' },
        { id: 'x1', type: 'debt_collection', amount: 10, exchange_rate: 13500, date: '2024-05-09' },
        { id: 'x3', type: 'debt_collection', amount: 0, exchange_rate: 1, date: '2024-05-01' },
      ],
      [
        { amount: 10, exchange_rate: 13500, date: '2024-05-09' },
        { amount: 30, exchange_rate: 14000, date: '2024-05-12' },
      ],
    ],
    ['the paid amount at the debt rate when no row tells', [], [{ amount: 40, exchange_rate: 13000, date: '2024-05-06' }]],
  ])('gives %s', async (_, collections, history) => {
    await host.adapter.initialize();
    const debt: Row = {
      id: 'd1',
      customer_id: 'walk_in',
      amount: 100,
      currency: 'USD',
      exchange_rate: 13000,
      amount_syp: 1_300_000,
      paid_amount: 40,
      date: visitDay,
      created_at: stamp,
    };
    await host.adapter.insert('debts', debt);
    await host.adapter.bulkInsert(
      'cash_transactions',
      collections.map((row) => ({ ...row, direction: 'in', currency: 'USD', amount_syp: 0, ref_type: 'debt', ref_id: 'd1', created_at: stamp })),
    );
    expect(await debtCollectionHistory(host.adapter, debt)).toEqual(history);
  });
});
