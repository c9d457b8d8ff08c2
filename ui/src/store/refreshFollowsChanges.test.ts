/*
 * The store's refreshes follow the database by its changes: after a day of
 * real actions the store holds exactly what a store started afresh on the
 * same database holds.
 */
import { expect, it } from 'vitest';
import { DesktopAdapter } from '../storage/desktopAdapter.ts';
import { type AppData, emptyAppData } from './appStore.ts';
import { createAppStore } from './createAppStore.ts';
import { quietEnvironment, useRealHost } from './testHost.ts';
import { bookVisit, manager, visitDay, visitStore } from './visitFixture.ts';

const host = useRealHost();

/** What the refreshes fill: photos load per customer, never in a refresh. */
const refreshedKeys = (Object.keys(emptyAppData()) as (keyof AppData)[]).filter(
  (key) => key !== 'customerPhotos' && key !== 'primaryPhotoMap',
);
const heldData = (data: AppData): Partial<AppData> => Object.fromEntries(refreshedKeys.map((key) => [key, data[key]]));

it('holds after bookings, checkouts in two currencies, a debt payment, an expense, a closing and leaves what a fresh start holds', async () => {
  const store = await visitStore(host);
  const actions = store.getState();
  const paidInPounds = await bookVisit(store, 'sami', '09:00');
  const paidInDollars = await bookVisit(store, 'hadi', '10:00');
  const partlyOwed = await bookVisit(store, 'sami', '11:00');
  await store.getState().completeAppointment({
    appointment_id: paidInPounds,
    discount: 0,
    payments: [{ amount: 1500, currency: 'SYP', exchange_rate: 1, method: 'cash' }],
  });
  await store.getState().completeAppointment({
    appointment_id: paidInDollars,
    discount: 100,
    payments: [{ amount: 0.125, currency: 'USD', exchange_rate: 13000, method: 'cash' }],
    credit_granted_syp: 225,
  });
  await store.getState().completeAppointment({
    appointment_id: partlyOwed,
    discount: 0,
    payments: [{ amount: 1000, currency: 'SYP', exchange_rate: 1, method: 'cash' }],
  });
  const debt = store.getState().openDebts.find((row) => row.appointment_id === partlyOwed);
  expect(debt).toBeDefined();
  await actions.payDebt(String(debt?.id), 300, 1, visitDay);
  await actions.addExpenseCategory('إيجار');
  await actions.addExpense({
    category_id: String(store.getState().expenseCategories[0]?.id),
    amount: 700,
    currency: 'SYP',
    exchange_rate: 1,
    date: visitDay,
    method: 'cash',
  });
  await actions.closeDay({ date: visitDay, cash_actual: 2000 });
  await actions.addLeave({ barber_id: 'samer', kind: 'paid', from_date: visitDay, to_date: visitDay, days: 1 });
  await actions.addLeave({ barber_id: 'rami', kind: 'unpaid', from_date: visitDay, to_date: '2024-05-08', days: 3 });
  await actions.deleteLeave(String(store.getState().leaves.find((row) => row.barber_id === 'samer')?.id));

  const restarted = createAppStore(new DesktopAdapter(), quietEnvironment);
  restarted.setState({ selectedDate: visitDay, currentUser: manager });
  await restarted.getState().refreshAll();
  expect(heldData(store.getState())).toEqual(heldData(restarted.getState()));
  expect(store.getState().dailyClosings).toHaveLength(1);
  expect(store.getState().leaves).toEqual([expect.objectContaining({ barber_id: 'rami', days: 3 })]);
  expect((await host.adapter.getAll('cash_transactions')).length).toBeGreaterThan(3);
});
