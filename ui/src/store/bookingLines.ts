/*
 * The service rows of a visit as a booking, a quick service or an edit makes
 * them: each line's price, barber and commission, and the visit's length.
 * The commission rate is fixed on the row when it is made (the service's own
 * override, 0 included, else the barber's rate), so later changes to the
 * catalogue or the barber never rewrite past visits.
 */
import type { BookingServiceLine } from './appointmentRequests.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { commissionOf } from './checkoutMath.ts';
import { newId, nowIso } from './ids.ts';
import { findById, numberOf } from './rowReaders.ts';

const defaultLineMinutes = 30;

/** The visit's length: each service's own duration, 30 minutes for one unknown or without any. */
export function bookingDuration(lines: readonly BookingServiceLine[], services: readonly Row[]): number {
  return lines.reduce((sum, line) => {
    const minutes = numberOf(findById(services, line.service_id)?.duration_minutes);
    return sum + (minutes > 0 ? minutes : defaultLineMinutes);
  }, 0);
}

/** Percent: the service's override when it has one, else the barber's rate, else 0. */
export function commissionRateFor(service: Row | undefined, barber: Row | undefined): number {
  const override = service?.commission_override;
  if (typeof override === 'number' && Number.isFinite(override)) return override;
  return numberOf(barber?.commission_rate);
}

export interface ServiceRowCatalogue {
  readonly services: readonly Row[];
  readonly barbers: readonly Row[];
}

/**
 * The appointment_services row of one line. `price` is the line's own (a
 * package share) when given, else the fallback the caller decides.
 */
export function serviceRowFor(
  appointmentId: string,
  line: BookingServiceLine,
  visitBarberId: string | null,
  price: number,
  { services, barbers }: ServiceRowCatalogue,
): Row {
  const barberId = line.barber_id ?? visitBarberId ?? undefined;
  const rate = commissionRateFor(
    findById(services, line.service_id),
    barberId === undefined ? undefined : findById(barbers, barberId),
  );
  return {
    id: newId(),
    appointment_id: appointmentId,
    service_id: line.service_id,
    ...(barberId === undefined ? {} : { barber_id: barberId }),
    price_at_time: price,
    commission_rate: rate,
    commission_amount: commissionOf(price, rate),
    created_at: nowIso(),
  };
}

/** A booking's price of a line: the package share, else the service's list price, else 0. */
export const bookedPrice = (line: BookingServiceLine, services: readonly Row[]): number =>
  line.price ?? numberOf(findById(services, line.service_id)?.price);

/** An edit's price of a line: always today's list price (the edit sends no shares). */
export const catalogPrice = (line: BookingServiceLine, services: readonly Row[]): number =>
  numberOf(findById(services, line.service_id)?.price);
