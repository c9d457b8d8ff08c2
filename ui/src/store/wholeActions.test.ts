/*
 * An action is written whole or not at all: when the host refuses one step
 * of its batch (here a step spoilt on its way to the host), every row the
 * action touches stays as it was.
 */
import { describe, expect, it } from 'vitest';
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import { useRealHost } from './testHost.ts';
import { bookVisit, twoServices, visitStore } from './visitFixture.ts';

const host = useRealHost();

const watched = [
  'appointments',
  'appointment_services',
  'payments',
  'debts',
  'customers',
  'cash_transactions',
  'pay_adjustments',
  'activity_log',
];

const stored = async (): Promise<Row[][]> => Promise.all(watched.map((name) => host.adapter.getAll(name)));

/** The adapter, except that the first insert into `collection` carries a column no table has. */
function spoilingFirstInsert(adapter: StorageAdapter, collection: string): StorageAdapter {
  const spoilt = Object.create(adapter) as StorageAdapter;
  spoilt.writeBatch = (steps: readonly WriteStep[]) => {
    const at = steps.findIndex((step) => step.op === 'insert' && step.collection === collection);
    expect(at, `the batch inserts into ${collection}`).toBeGreaterThanOrEqual(0);
    return adapter.writeBatch(
      steps.map((step, i) => (i === at && step.op === 'insert' ? { ...step, row: { ...step.row, no_such_column: 1 } } : step)),
    );
  };
  return spoilt;
}

const cash = (amount: number) => ({ amount, currency: 'SYP', exchange_rate: 1, method: 'cash' as const });

/** A visit checked out with 900 of 1,500 paid, and 200 of its debt repaid. */
async function repaidVisit(store: AppStore): Promise<{ visit: string; debt: string }> {
  const visit = await bookVisit(store, 'sami', '10:00');
  await store.getState().completeAppointment({ appointment_id: visit, discount: 0, payments: [cash(900)] });
  const debt = String(store.getState().openDebts.find((row) => row.appointment_id === visit)?.id);
  await store.getState().payDebt(debt, 200, 1);
  return { visit, debt };
}

describe('a refused step', () => {
  it.each<[string, string, (store: AppStore, ids: { visit: string; debt: string }) => Promise<unknown>]>([
    [
      'a checkout whose cash row is refused',
      'cash_transactions',
      async (store) => {
        const visit = store.getState().appointments.find((row) => row.status !== 'completed');
        return store.getState().completeAppointment({ appointment_id: String(visit?.id), discount: 0, payments: [cash(1000)] });
      },
    ],
    ['a debt payment whose cash row is refused', 'cash_transactions', (store, { debt }) => store.getState().payDebt(debt, 300, 1)],
    [
      'a correction whose carried repayment is refused',
      'pay_adjustments',
      (store, { visit }) => store.getState().correctAppointmentCompletion(visit, { discount: 0, payments: [cash(500)] }),
    ],
    [
      'a booking whose first service row is refused',
      'appointment_services',
      (store) =>
        store.getState().addAppointment({
          customer_id: 'hadi',
          barber_id: null,
          date: store.getState().selectedDate,
          start_time: '15:00',
          duration_minutes: 0,
          source: 'walk_in',
          services: twoServices,
        }),
    ],
    [
      'a bulk checkout whose first activity entry is refused',
      'activity_log',
      (store) => store.getState().bulkCompleteAppointments(store.getState().appointments.map((row) => String(row.id))),
    ],
  ])('%s leaves every row as it was', async (_name, collection, act) => {
    const store = await visitStore(host);
    const ids = await repaidVisit(store);
    await bookVisit(store, 'hadi', '12:00');
    const before = await stored();
    store.setState({ adapter: spoilingFirstInsert(host.adapter, collection) });
    await expect(act(store, ids)).rejects.toMatch(/^step \d+: /);
    expect(await stored()).toEqual(before);
  });
});
