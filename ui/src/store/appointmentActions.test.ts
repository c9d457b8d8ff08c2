/*
 * Booking and the moves before checkout, over the real host: the barber's
 * time with his break, assignment by hand or automatically, edits, deletion
 * with its refusals, status changes, quick services and postponing.
 */
import { describe, expect, it } from 'vitest';
import { hasBarberConflict } from './appointmentActions.ts';
import type { AppStore } from './createAppStore.ts';
import { todayLocalDate } from './dates.ts';
import { stamp, useRealHost, logOf } from './testHost.ts';
import { bookVisit, twoServices, visitDay, visitStore } from './visitFixture.ts';

const host = useRealHost();

const cut = [{ service_id: 'cut' }];

describe('hasBarberConflict', () => {
  it.each<[string, string, number, string, number, string, boolean]>([
    ['a 30-minute visit that ends with the break just as the next starts', '10:45', 30, '10:00', 15, 'samer', false],
    ['the same a minute later', '10:45', 30, '10:01', 15, 'samer', true],
    ['a visit right after a short one and its break', '09:30', 15, '10:00', 15, 'samer', false],
    ['the same a minute earlier', '09:30', 15, '09:59', 15, 'samer', true],
    ['a barber without a break, back to back', '10:45', 30, '10:15', 0, 'rami', false],
    ['the same a minute later', '10:45', 30, '10:16', 0, 'rami', true],
  ])('%s', async (_, booked, bookedMinutes, start, breakMinutes, barberId, busy) => {
    await host.adapter.initialize();
    await host.adapter.bulkInsert('barbers', [
      { id: 'samer', name: 'سامر', created_at: stamp },
      { id: 'rami', name: 'رامي', break_minutes: 0, created_at: stamp },
    ]);
    await host.adapter.bulkInsert('appointments', [
      { id: 'a1', customer_id: 'walk_in', barber_id: barberId, date: visitDay, start_time: booked, duration_minutes: bookedMinutes, created_at: stamp },
      { id: 'a2', customer_id: 'walk_in', barber_id: barberId, date: visitDay, start_time: start, duration_minutes: 30, status: 'cancelled', created_at: stamp },
    ]);
    expect(await hasBarberConflict(host.adapter, barberId, visitDay, start, 30, breakMinutes)).toBe(busy);
  });
});

describe('addAppointment', () => {
  it('books the services with their prices and commissions, and gives null when the barber is busy', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00', [...twoServices, { service_id: 'cut', price: 600 }], 'samer');
    const state = store.getState();
    expect(state.appointments).toEqual([
      expect.objectContaining({ id, status: 'booked', barber_id: 'samer', actual_barber_id: null, duration_minutes: 75, final_amount: 0 }),
    ]);
    expect(state.dayServiceLines.map((row) => [row.barber_id, row.price_at_time, row.commission_rate, row.commission_amount])).toEqual([
      ['samer', 1000, 40, 400],
      ['rami', 500, 20, 100],
      ['samer', 600, 40, 240],
    ]);
    expect((await logOf(store))[0]).toMatchObject({ action: 'create', entity_type: 'appointment', entity_id: id });

    const clash = await store.getState().addAppointment({
      customer_id: 'hadi',
      barber_id: 'samer',
      date: visitDay,
      start_time: '11:20',
      duration_minutes: 30,
      source: 'phone',
      services: cut,
    });
    expect(clash).toBeNull();
    expect(await host.adapter.getAll('appointments')).toHaveLength(1);

    // Rami's stored break of 0 lets a visit follow another back to back.
    await bookVisit(store, 'hadi', '12:30', cut, 'rami');
    await expect(bookVisit(store, 'sami', '13:00', cut, 'rami')).resolves.toEqual(expect.any(String));
  });
});

describe('updateAppointment', () => {
  it('reports the visit in the way with its customer and the break, and writes nothing', async () => {
    const store = await visitStore(host);
    await bookVisit(store, 'sami', '10:45', cut, 'samer');
    const id = await bookVisit(store, 'hadi', '09:00', cut, 'samer');
    expect(await store.getState().updateAppointment(id, { start_time: '10:01' })).toEqual({
      ok: false,
      conflictWith: { start_time: '10:45', customer_name: 'سامي' },
      break_minutes: 15,
    });
    expect(await host.adapter.getById('appointments', id)).toMatchObject({ start_time: '09:00' });
  });

  it('moves the visit and prices new services at the list price for the resulting barber', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00', [{ service_id: 'cut', price: 600 }], 'samer');
    expect(await store.getState().updateAppointment(id, { barber_id: 'rami', start_time: '13:00', services: cut })).toEqual({ ok: true });
    const state = store.getState();
    expect(state.appointments[0]).toMatchObject({ barber_id: 'rami', actual_barber_id: 'rami', start_time: '13:00' });
    expect(state.dayServiceLines.map((row) => [row.barber_id, row.price_at_time, row.commission_amount])).toEqual([['rami', 1000, 500]]);
    expect(await store.getState().updateAppointment('elsewhere', { notes: 'x' })).toEqual({ ok: false });
  });
});

describe('assigning a barber', () => {
  it.each<[string, (store: AppStore, id: string) => Promise<unknown>]>([
    ['by hand', (store, id) => store.getState().assignBarber(id, 'samer')],
    ['automatically', (store, id) => store.getState().autoAssignBarber(id)],
  ])('%s gives him the service rows that name nobody', async (_, assign) => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00', [{ service_id: 'cut' }, { service_id: 'beard' }, { service_id: 'cut', barber_id: 'rami' }]);
    await assign(store, id);
    const state = store.getState();
    expect(state.appointments[0]).toMatchObject({ barber_id: 'samer', actual_barber_id: 'samer' });
    expect(state.dayServiceLines.map((row) => [row.barber_id, row.commission_rate, row.commission_amount])).toEqual([
      ['samer', 40, 400],
      ['samer', 20, 100],
      ['rami', 50, 500],
    ]);
  });

  it.each<[string, string, boolean, string | null]>([
    ['the first barber free', '10:00', false, 'samer'],
    ['nobody when the only free barber has not started his day', '10:00', true, null],
    ['the next barber whose day holds the visit', '13:00', true, 'rami'],
  ])('automatically picks %s', async (_, start, samerBusy, chosen) => {
    const store = await visitStore(host);
    if (samerBusy) await bookVisit(store, 'hadi', start, cut, 'samer');
    const id = await bookVisit(store, 'sami', start, cut);
    const before = (await logOf(store)).length;
    expect(await store.getState().autoAssignBarber(id)).toBe(chosen);
    const state = store.getState();
    expect(state.appointments.find((row) => row.id === id)?.barber_id ?? null).toBe(chosen);
    expect((await logOf(store)).length - before).toBe(chosen === null ? 0 : 1);
    if (chosen !== null) expect((await logOf(store))[0]?.details).toBe(`توزيع تلقائي: ${chosen === 'samer' ? 'سامر' : 'رامي'}`);
  });
});

describe('deleteAppointment', () => {
  it.each<[string, (store: AppStore, id: string) => Promise<unknown>, string]>([
    ['a completed visit', (store, id) => store.getState().bulkCompleteAppointments([id]), 'COMPLETED_APPOINTMENT'],
    [
      'a visit with payments',
      (_, id) => host.adapter.insert('payments', { id: 'p1', appointment_id: id, amount: 5, amount_syp: 5, created_at: stamp }),
      'HAS_PAYMENTS',
    ],
    [
      'a visit with debts',
      (_, id) => host.adapter.insert('debts', { id: 'd1', customer_id: 'sami', appointment_id: id, amount_syp: 5, date: visitDay, created_at: stamp }),
      'HAS_DEBTS',
    ],
  ])('refuses %s', async (_, setUp, code) => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await setUp(store, id);
    await expect(store.getState().deleteAppointment(id)).rejects.toThrow(code);
    expect(await host.adapter.query('appointment_services', { appointment_id: id })).toHaveLength(2);
  });

  it('deletes the visit with its services', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await store.getState().deleteAppointment(id);
    expect(await host.adapter.getAll('appointment_services')).toEqual([]);
    expect(store.getState().appointments).toEqual([]);
    expect((await logOf(store))[0]).toMatchObject({ action: 'delete', entity_id: id, details: `حذف موعد ${visitDay} 10:00` });
  });
});

describe('status, quick service and postponing', () => {
  it('records a reason with the status and names both in the log', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await store.getState().updateAppointmentStatus(id, 'cancelled', 'مرض');
    expect(store.getState().appointments[0]).toMatchObject({ status: 'cancelled', cancel_reason: 'مرض' });
    expect((await logOf(store))[0]?.details).toBe('الحالة: ملغى — السبب: مرض');
  });

  it('serves a quick visit today, in progress, with its barber doing the work', async () => {
    const store = await visitStore(host);
    const row = await store.getState().addQuickService({ customer_id: 'walk_in', barber_id: 'rami', services: [{ service_id: 'cut', barber_id: 'rami' }] });
    const state = store.getState();
    expect(state.selectedDate).toBe(todayLocalDate());
    expect(state.appointments).toEqual([
      expect.objectContaining({
        id: row.id,
        date: todayLocalDate(),
        status: 'in_progress',
        source: 'walk_in',
        is_walk_in: 1,
        barber_id: 'rami',
        actual_barber_id: 'rami',
        duration_minutes: 30,
      }),
    ]);
    expect(String(row.start_time)).toMatch(/^\d\d:\d\d$/);
    expect((await logOf(store))[0]?.details).toBe('خدمة سريعة — زبون مباشر');
  });

  it('moves visits to another day without a conflict test', async () => {
    const store = await visitStore(host);
    const ids = [await bookVisit(store, 'sami', '10:00', cut, 'samer'), await bookVisit(store, 'hadi', '10:45', cut, 'samer')];
    await host.adapter.insert('appointments', { id: 'there', customer_id: 'sami', barber_id: 'samer', date: '2024-05-08', start_time: '10:00', duration_minutes: 30, created_at: stamp });
    expect(await store.getState().postponeAppointments(ids, '2024-05-08')).toBe(2);
    expect((await host.adapter.query('appointments', { date: '2024-05-08' })).length).toBe(3);
    expect(store.getState().appointments).toEqual([]);
    expect((await logOf(store))[0]).toMatchObject({ action: 'update', details: 'ترحيل 2 موعد إلى 2024-05-08' });
    expect((await logOf(store))[0]?.entity_id ?? null).toBeNull();
  });
});
