/*
 * Test support for the appointment and checkout actions: a small salon on
 * the real host. Two barbers (Samer: 40 %, every day 09:00-21:00, the
 * default break; Rami: 50 %, Mondays 12:00-20:00, no break), a haircut of
 * 1,000 (30 minutes, the barber's rate) and a beard trim of 500 (15
 * minutes, its own 20 %), two customers, a dollar rate, and a signed-in
 * user. The selected day is a Monday.
 */
import type { BookingServiceLine } from './appointmentRequests.ts';
import type { Row } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import { stamp, type HostFixture } from './testHost.ts';

export const visitDay = '2024-05-06';

export const manager: Row = { id: 'u1', username: 'manager', display_name: 'المدير', pin_hash: 'x', created_at: stamp };

/** Haircut by Samer and beard trim by Rami: 1,500, commissions 400 and 100. */
export const twoServices: readonly BookingServiceLine[] = [
  { service_id: 'cut', barber_id: 'samer' },
  { service_id: 'beard', barber_id: 'rami' },
];

export async function visitStore(host: HostFixture): Promise<AppStore> {
  const { adapter } = host;
  await adapter.initialize();
  await adapter.insert('users', manager);
  await adapter.bulkInsert('barbers', [
    { id: 'samer', name: 'سامر', commission_rate: 40, created_at: stamp },
    {
      id: 'rami',
      name: 'رامي',
      commission_rate: 50,
      break_minutes: 0,
      work_days: [1],
      start_time: '12:00',
      end_time: '20:00',
      created_at: stamp,
    },
  ]);
  await adapter.bulkInsert('services', [
    { id: 'cut', name: 'قص', price: 1000, duration_minutes: 30, created_at: stamp },
    { id: 'beard', name: 'لحية', price: 500, duration_minutes: 15, commission_override: 20, created_at: stamp },
  ]);
  await adapter.bulkInsert('customers', [
    { id: 'sami', name: 'سامي', created_at: stamp },
    { id: 'hadi', name: 'هادي', created_at: stamp },
  ]);
  await adapter.insert('currencies', { id: 'usd', code: 'USD', name: 'دولار', created_at: stamp });
  await adapter.insert('exchange_rates', { id: 'r1', currency_code: 'USD', rate: 13000, created_at: stamp });
  const store = host.store();
  store.setState({ selectedDate: visitDay, currentUser: manager });
  await store.getState().refreshAll();
  return store;
}

/** Books a visit on the selected day and gives its id. */
export async function bookVisit(
  store: AppStore,
  customerId: string,
  startTime: string,
  services: readonly BookingServiceLine[] = twoServices,
  barberId: string | null = null,
): Promise<string> {
  const row = await store.getState().addAppointment({
    customer_id: customerId,
    barber_id: barberId,
    date: store.getState().selectedDate,
    start_time: startTime,
    duration_minutes: 0,
    source: 'walk_in',
    services,
  });
  if (row === null) throw new Error(`the fixture's booking at ${startTime} conflicts`);
  return String(row.id);
}

/** A completed visit of another day that left (or took) credit on the customer's account. */
export async function pastVisitWithCredit(host: HostFixture, customerId: string, date: string, credit: Row): Promise<void> {
  await host.adapter.insert('appointments', {
    id: `past-${date}`,
    customer_id: customerId,
    date,
    start_time: '10:00',
    duration_minutes: 30,
    status: 'completed',
    created_at: stamp,
    ...credit,
  });
}
