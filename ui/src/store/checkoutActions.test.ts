/*
 * Checkout over the real host: what one checkout writes (payments, the
 * appointment's figures, commissions, debt, the customer, the cash row, the
 * activity entry) and the bulk checkout.
 */
import { rename } from 'node:fs/promises';
import { describe, expect, it } from 'vitest';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import { hostCommandsOver } from '../storage/hostCommands.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { todayLocalDate } from './dates.ts';
import { parseJsonArray } from './lists.ts';
import { useRealHost, logOf } from './testHost.ts';
import { bookVisit, pastVisitWithCredit, visitDay, visitStore } from './visitFixture.ts';
import type { FirstCheckoutInput } from './sliceTypes.ts';

const host = useRealHost();

const line = (amount: number, method: CheckoutPaymentLine['method'] = 'cash', exchange_rate = 1): CheckoutPaymentLine => ({
  amount,
  currency: exchange_rate === 1 ? 'SYP' : 'USD',
  exchange_rate,
  method,
});

interface Outcome {
  visit: Row;
  cash: number | null;
  commissions: [number, number];
  debt: Row | null;
  details: string;
}

/** Sami holds 300 of credit from an earlier visit; the visit is 1,500 with commissions 400 and 100. */
describe('completeAppointment', () => {
  it.each<[string, string, Omit<FirstCheckoutInput, 'appointment_id'>, Outcome]>([
    [
      'paid in full in cash',
      'sami',
      { discount: 0, payments: [line(1500)] },
      {
        visit: { final_amount: 1500, paid_amount_syp: 1500, credit_applied_syp: null, credit_granted_syp: null },
        cash: 1500,
        commissions: [400, 100],
        debt: null,
        details: 'مقبوض 1500',
      },
    ],
    [
      'paid by card: no cash row',
      'sami',
      { discount: 0, payments: [line(1500, 'card')] },
      { visit: { paid_amount_syp: 1500 }, cash: null, commissions: [400, 100], debt: null, details: 'مقبوض 1500' },
    ],
    [
      'dollars at the line rate, partly carried, the rest a tip that raises commissions',
      'sami',
      { discount: 0, payments: [line(0.125, 'cash', 13000)], credit_granted_syp: 100 },
      {
        visit: { paid_amount_syp: 1525, credit_granted_syp: 100 },
        cash: 1625,
        commissions: [407, 102],
        debt: null,
        details: 'مقبوض 1625 · إكرامية 25 · رصيد مُرحَّل 100',
      },
    ],
    [
      'credit used, the rest in cash',
      'sami',
      { discount: 0, payments: [line(1200)], credit_applied_syp: 500 },
      {
        visit: { paid_amount_syp: 1500, credit_applied_syp: 300 },
        cash: 1200,
        commissions: [400, 100],
        debt: null,
        details: 'مقبوض 1200 · من الرصيد 300',
      },
    ],
    [
      'a shortfall left as a debt with the barbers’ shares',
      'sami',
      { discount: 0, payments: [line(900)] },
      {
        visit: { paid_amount_syp: 900, forgiven_amount_syp: null },
        cash: 900,
        commissions: [240, 60],
        debt: {
          amount: 600,
          amount_syp: 600,
          status: 'open',
          customer_id: 'sami',
          barber_shares: [
            { barber_id: 'samer', amount: 160 },
            { barber_id: 'rami', amount: 40 },
          ],
        },
        details: 'مقبوض 900 · دين 600',
      },
    ],
    [
      'a shortfall forgiven',
      'sami',
      { discount: 0, payments: [line(900)], forgive_remainder: true },
      {
        visit: { paid_amount_syp: 900, forgiven_amount_syp: 600 },
        cash: 900,
        commissions: [240, 60],
        debt: null,
        details: 'مقبوض 900 · إعفاء 600',
      },
    ],
    [
      'a discount of the whole subtotal',
      'sami',
      { discount: 1500, payments: [] },
      { visit: { total_amount: 1500, discount: 1500, final_amount: 0, paid_amount_syp: 0 }, cash: null, commissions: [0, 0], debt: null, details: 'مقبوض 0' },
    ],
    [
      'a walk-in overpayment is all tip, never credit',
      'walk_in',
      { discount: 0, payments: [line(1650)], credit_granted_syp: 150, credit_applied_syp: 100 },
      {
        visit: { paid_amount_syp: 1650, credit_granted_syp: null, credit_applied_syp: null },
        cash: 1650,
        commissions: [440, 110],
        debt: null,
        details: 'مقبوض 1650 · إكرامية 150',
      },
    ],
  ])('%s', async (_, customerId, input, expected) => {
    const store = await visitStore(host);
    await pastVisitWithCredit(host, customerId, '2024-05-01', { credit_granted_syp: 300 });
    const id = await bookVisit(store, customerId, '10:00');
    await store.getState().completeAppointment({ ...input, appointment_id: id });

    const state = store.getState();
    expect(state.appointments.find((row) => row.id === id)).toMatchObject({ status: 'completed', ...expected.visit });
    const cashRows = (await host.adapter.getAll('cash_transactions')).filter((row) => row.ref_id === id);
    expect(cashRows.map((row) => row.amount_syp)).toEqual(expected.cash === null ? [] : [expected.cash]);
    if (expected.cash !== null) {
      expect(cashRows[0]).toMatchObject({ type: 'service_revenue', direction: 'in', date: visitDay, created_by: 'u1' });
    }
    const services = state.dayServiceLines.filter((row) => row.appointment_id === id);
    expect(services.map((row) => row.commission_amount)).toEqual(expected.commissions);
    const debts = state.openDebts
      .filter((row) => row.appointment_id === id)
      .map((row) => ({ ...row, barber_shares: parseJsonArray(row.barber_shares) }));
    expect(debts).toEqual(expected.debt === null ? [] : [expect.objectContaining(expected.debt)]);
    const paid = input.payments.reduce((sum, p) => sum + Math.round(p.amount * p.exchange_rate), 0);
    expect(state.customers.find((row) => row.id === customerId)).toMatchObject({
      visit_count: 1,
      total_paid: paid,
      last_visit: todayLocalDate(),
    });
    expect((await logOf(store))[0]).toMatchObject({ action: 'complete', entity_id: id, details: expected.details, user_id: 'u1' });
  });

  it('refuses a visit that is not loaded before writing anything', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await store.getState().setSelectedDate('2024-05-07');
    await expect(store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [line(1500)] })).rejects.toThrow(
      'APPOINTMENT_NOT_LOADED',
    );
    expect(await host.adapter.getAll('payments')).toEqual([]);
    expect(await host.adapter.getById('appointments', id)).toMatchObject({ status: 'booked' });
  });

  it("passes on the host's refusal to write in the host's own words, and nothing is written", async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    // The file at the data path is no longer the one the host has open.
    const { db_path } = await hostCommandsOver((name, args) => host.host.invoke(name, args)).getDataPaths();
    await rename(db_path, `${db_path}.aside`);
    await expect(store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [line(1500)] })).rejects.toBe(
      'ملف قاعدة البيانات لم يعد في مكانه أو استُبدل بغيره، ولم يُحفظ شيء. أعد تشغيل البرنامج.',
    );
    expect(await host.adapter.getById('appointments', id)).toMatchObject({ status: 'booked' });
    expect(await host.adapter.getAll('payments')).toEqual([]);
  });
});

describe('bulkCompleteAppointments', () => {
  it('completes each visit once, in full and in cash, skipping those already completed', async () => {
    // Two of the visits are Hadi's: the second must add to what the first wrote.
    const store = await visitStore(host);
    const first = await bookVisit(store, 'hadi', '10:00');
    const second = await bookVisit(store, 'hadi', '11:00', [{ service_id: 'cut' }]);
    const done = await bookVisit(store, 'hadi', '12:00', [{ service_id: 'beard' }]);
    await store.getState().completeAppointment({ appointment_id: done, discount: 0, payments: [line(500, 'card')] });

    expect(await store.getState().bulkCompleteAppointments([first, first, second, done, 'elsewhere'])).toBe(2);
    const state = store.getState();
    const cash = await host.adapter.getAll('cash_transactions');
    const revenue = (id: string) => cash.filter((row) => row.ref_id === id).map((row) => row.amount_syp);
    expect([revenue(first), revenue(second), revenue(done)]).toEqual([[1500], [1000], []]);
    expect(state.dayPayments.filter((row) => row.appointment_id === first)).toEqual([
      expect.objectContaining({ amount: 1500, amount_syp: 1500, method: 'cash', received_by: 'u1' }),
    ]);
    expect(state.appointments.find((row) => row.id === second)).toMatchObject({
      status: 'completed',
      total_amount: 1000,
      final_amount: 1000,
      paid_amount_syp: 1000,
    });
    expect(state.customers.find((row) => row.id === 'hadi')).toMatchObject({ visit_count: 3, total_paid: 500 + 1500 + 1000 });
    expect((await logOf(store)).slice(0, 2).map((row) => row.details)).toEqual(['إغلاق جماعي: 1000', 'إغلاق جماعي: 1500']);
  });
});
