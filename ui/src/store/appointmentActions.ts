/*
 * Making appointments and moving them before checkout: booking with its
 * barber-conflict test, quick services, status changes, barber assignment by
 * hand or automatically, edits, deletion and postponing. A barber holds his
 * time only while an appointment is active, and every booked slot is followed
 * by his break. Whoever is made the visit's barber also takes the service
 * rows that name nobody, with his rate, so that his commission and statement
 * see the work.
 */
import type { QuickServiceRequest } from './appointmentRequests.ts';
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { bookedPrice, bookingDuration, catalogPrice, commissionRateFor, serviceRowFor } from './bookingLines.ts';
import { commissionOf } from './checkoutMath.ts';
import { todayLocalDate, weekdayOf } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { asRow, findById, nameOf, numberOf, pickGiven, textOf } from './rowReaders.ts';
import { minutesToTime, timeToMinutes } from './time.ts';
import { activeAppointmentStatuses, appointmentStatusLabels } from './vocabulary.ts';
import { rowsOfVisit } from './visitRows.ts';
import { deleteStep, deleteSteps, insertStep, updateStep } from './writeSteps.ts';
import type { AppointmentSlice } from './sliceTypes.ts';

const defaultBreakMinutes = 15;
const defaultDayStart = '09:00';
const defaultDayEnd = '21:00';

/** The barber's break after each visit; a stored 0 means no break. */
export function breakMinutesOf(barber: Row | undefined): number {
  const stored = barber?.break_minutes;
  return typeof stored === 'number' && Number.isFinite(stored) ? stored : defaultBreakMinutes;
}

const isActive = (status: unknown): boolean =>
  activeAppointmentStatuses.some((active) => active === status);

/** The first active appointment of the barber that overlaps the slot, each followed by the break. */
async function firstBarberConflict(
  adapter: StorageAdapter,
  barberId: string,
  date: string,
  startTime: string,
  durationMinutes: number,
  breakMinutes: number,
  excludedId?: string,
): Promise<Row | undefined> {
  const rows = await adapter.query('appointments', { date, barber_id: barberId });
  const start = timeToMinutes(startTime);
  const end = start + durationMinutes + breakMinutes;
  return rows.find((row) => {
    if (row.id === excludedId || !isActive(row.status)) return false;
    const rowStart = timeToMinutes(textOf(row.start_time));
    const rowEnd = rowStart + numberOf(row.duration_minutes) + breakMinutes;
    return start < rowEnd && rowStart < end;
  });
}

export async function hasBarberConflict(
  adapter: StorageAdapter,
  barberId: string,
  date: string,
  startTime: string,
  durationMinutes: number,
  breakMinutes: number,
): Promise<boolean> {
  return (await firstBarberConflict(adapter, barberId, date, startTime, durationMinutes, breakMinutes)) !== undefined;
}

/** Makes the barber the visit's own and gives him the service rows that name nobody. */
function assignBarberSteps(get: StoreGet, appointmentId: string, barberId: string): WriteStep[] {
  const { services, barbers, dayServiceLines } = get();
  const steps = [updateStep('appointments', appointmentId, { barber_id: barberId, actual_barber_id: barberId })];
  const barber = findById(barbers, barberId);
  for (const row of rowsOfVisit(dayServiceLines, appointmentId)) {
    if (textOf(row.barber_id) !== '') continue;
    const rate = commissionRateFor(findById(services, textOf(row.service_id)), barber);
    steps.push(
      updateStep('appointment_services', String(row.id), {
        barber_id: barberId,
        commission_rate: rate,
        commission_amount: commissionOf(numberOf(row.price_at_time), rate),
      }),
    );
  }
  return steps;
}

const clockTime = (now: Date): string => minutesToTime(now.getHours() * 60 + now.getMinutes());

export function createAppointmentSlice({ set, get }: StoreContext): AppointmentSlice {
  /** The appointment and its service rows, in the lines' order. */
  function visitSteps(appointment: Row, request: QuickServiceRequest): WriteStep[] {
    const { services, barbers } = get();
    return [
      insertStep('appointments', appointment),
      ...request.services.map((line) =>
        insertStep(
          'appointment_services',
          serviceRowFor(String(appointment.id), line, request.barber_id, bookedPrice(line, services), { services, barbers }),
        ),
      ),
    ];
  }

  return {
    async addAppointment(request) {
      const { adapter, services, barbers } = get();
      const duration = bookingDuration(request.services, services);
      if (request.barber_id !== null) {
        const breakMinutes = breakMinutesOf(findById(barbers, request.barber_id));
        const busy = await hasBarberConflict(
          adapter,
          request.barber_id,
          request.date,
          request.start_time,
          duration,
          breakMinutes,
        );
        if (busy) return null;
      }
      const appointment: Row = {
        id: newId(),
        customer_id: request.customer_id,
        barber_id: request.barber_id,
        actual_barber_id: null,
        date: request.date,
        start_time: request.start_time,
        duration_minutes: duration,
        status: 'booked',
        source: request.source,
        ...(request.notes === undefined ? {} : { notes: request.notes }),
        total_amount: 0,
        discount: 0,
        final_amount: 0,
        created_at: nowIso(),
      };
      await get().commitSteps([...visitSteps(appointment, request), activityStep(get, 'create', 'appointment', String(appointment.id))]);
      await get().refreshAll();
      return appointment;
    },

    async addQuickService(request) {
      const today = todayLocalDate();
      if (get().selectedDate !== today) set({ selectedDate: today });
      const appointment: Row = {
        id: newId(),
        customer_id: request.customer_id,
        barber_id: request.barber_id,
        actual_barber_id: request.barber_id,
        date: today,
        start_time: clockTime(new Date()),
        duration_minutes: bookingDuration(request.services, get().services),
        status: 'in_progress',
        source: 'walk_in',
        is_walk_in: 1,
        ...(request.notes === undefined ? {} : { notes: request.notes }),
        total_amount: 0,
        discount: 0,
        final_amount: 0,
        created_at: nowIso(),
      };
      await get().commitSteps([
        ...visitSteps(appointment, request),
        activityStep(get, 'create', 'appointment', String(appointment.id), activityDetails.quickService),
      ]);
      await get().refreshAll();
      return appointment;
    },

    async updateAppointmentStatus(id, status, reason) {
      const given = reason !== undefined && reason !== '' ? reason : undefined;
      await get().commitSteps([
        updateStep('appointments', id, { status, ...(given === undefined ? {} : { cancel_reason: given }) }),
        activityStep(get, 'update', 'appointment', id, activityDetails.statusChange(appointmentStatusLabels[status], given)),
      ]);
      await get().refreshAll();
    },

    async assignBarber(id, barberId) {
      await get().commitSteps(assignBarberSteps(get, id, barberId));
      await get().refreshAll();
    },

    async updateAppointment(id, changes) {
      const stored = findById(get().appointments, id);
      if (stored === undefined) return { ok: false };
      const barberId = changes.barber_id !== undefined ? changes.barber_id : textOf(stored.barber_id) || null;
      const date = changes.date ?? textOf(stored.date);
      const startTime = changes.start_time ?? textOf(stored.start_time);
      const duration = changes.duration_minutes ?? numberOf(stored.duration_minutes);
      const moved =
        barberId !== (textOf(stored.barber_id) || null) ||
        date !== stored.date ||
        startTime !== stored.start_time ||
        duration !== stored.duration_minutes;
      if (barberId !== null && moved) {
        const { adapter, barbers, customers } = get();
        const breakMinutes = breakMinutesOf(findById(barbers, barberId));
        const busy = await firstBarberConflict(adapter, barberId, date, startTime, duration, breakMinutes, id);
        if (busy !== undefined) {
          return {
            ok: false,
            conflictWith: { start_time: textOf(busy.start_time), customer_name: nameOf(customers, busy.customer_id) ?? 'زبون' },
            break_minutes: breakMinutes,
          };
        }
      }
      const written = pickGiven(changes, ['customer_id', 'barber_id', 'date', 'start_time', 'duration_minutes', 'notes']);
      if (changes.barber_id !== undefined) written.actual_barber_id = changes.barber_id;
      const steps = Object.keys(written).length > 0 ? [updateStep('appointments', id, written)] : [];
      if (changes.services !== undefined) {
        const { dayServiceLines, services, barbers } = get();
        steps.push(...deleteSteps('appointment_services', rowsOfVisit(dayServiceLines, id)));
        for (const line of changes.services) {
          const row = serviceRowFor(id, line, barberId, catalogPrice(line, services), { services, barbers });
          steps.push(insertStep('appointment_services', row));
        }
      }
      await get().commitSteps(steps);
      await get().refreshAll();
      return { ok: true };
    },

    async deleteAppointment(id, reason) {
      const { adapter } = get();
      const appointment = asRow(await adapter.getById('appointments', id));
      if (appointment === undefined) return;
      if (appointment.status === 'completed') throw new Error('COMPLETED_APPOINTMENT');
      const [payments, debts] = await Promise.all([
        adapter.query('payments', { appointment_id: id }),
        adapter.query('debts', { appointment_id: id }),
      ]);
      if (payments.length > 0) throw new Error('HAS_PAYMENTS');
      if (debts.length > 0) throw new Error('HAS_DEBTS');
      const serviceRows = await adapter.query('appointment_services', { appointment_id: id });
      const given = reason !== undefined && reason !== '' ? reason : undefined;
      await get().commitSteps([
        ...deleteSteps('appointment_services', serviceRows),
        deleteStep('appointments', id),
        activityStep(
          get,
          'delete',
          'appointment',
          id,
          activityDetails.appointmentDeleted(given, textOf(appointment.date), textOf(appointment.start_time)),
        ),
      ]);
      await get().refreshAppointments();
    },

    async autoAssignBarber(appointmentId) {
      const appointment = findById(get().appointments, appointmentId);
      if (appointment === undefined) return null;
      const date = textOf(appointment.date);
      const startTime = textOf(appointment.start_time);
      const duration = numberOf(appointment.duration_minutes);
      const weekday = weekdayOf(date);
      const spanStart = timeToMinutes(startTime);
      const spanEnd = spanStart + duration;
      for (const barber of get().barbers) {
        if (barber.work_days.length > 0 && !barber.work_days.includes(weekday)) continue;
        const dayStart = timeToMinutes(textOf(barber.start_time) || defaultDayStart);
        const dayEnd = timeToMinutes(textOf(barber.end_time) || defaultDayEnd);
        if (spanStart < dayStart || spanEnd > dayEnd) continue;
        const barberId = String(barber.id);
        if (await hasBarberConflict(get().adapter, barberId, date, startTime, duration, breakMinutesOf(barber))) continue;
        await get().commitSteps([
          ...assignBarberSteps(get, appointmentId, barberId),
          activityStep(get, 'update', 'appointment', appointmentId, activityDetails.autoAssign(textOf(barber.name))),
        ]);
        await get().refreshAll();
        return barberId;
      }
      return null;
    },

    async postponeAppointments(ids, date) {
      await get().commitSteps([
        ...ids.map((id) => updateStep('appointments', id, { date })),
        activityStep(get, 'update', 'appointment', undefined, activityDetails.postpone(ids.length, date)),
      ]);
      await get().refreshAll();
      return ids.length;
    },
  };
}
