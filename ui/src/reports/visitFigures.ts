/*
 * Revenue and commission of appointments as every report counts them, so
 * that one figure on two pages is the same number.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { paidAmountOf } from '../store/money.ts';
import { numberOf } from '../store/rowReaders.ts';
import { inPeriod, type PeriodRange } from './periods.ts';

const storedNumber = (value: unknown): number | null => (typeof value === 'number' ? value : null);

/** What a visit brought in: what was received, else its final amount. */
export function visitRevenue(appointment: Row): number {
  return paidAmountOf({
    paid_amount_syp: storedNumber(appointment.paid_amount_syp),
    final_amount: storedNumber(appointment.final_amount),
  });
}

export const revenueOf = (appointments: readonly Row[]): number =>
  appointments.reduce((sum, a) => sum + visitRevenue(a), 0);

export const completedOf = (appointments: readonly Row[]): Row[] => appointments.filter((a) => a.status === 'completed');

/** Commission of the service lines that belong to the given appointments. */
export function commissionsOf(appointmentServices: readonly Row[], appointments: readonly Row[]): number {
  const ids = new Set(appointments.map((a) => a.id));
  return appointmentServices
    .filter((line) => ids.has(line.appointment_id))
    .reduce((sum, line) => sum + numberOf(line.commission_amount), 0);
}

/** Rows whose `date` lies in the period; a row without a date lies in none. */
export function datedIn<T extends Row>(rows: readonly T[], range: PeriodRange): T[] {
  return rows.filter((row) => typeof row.date === 'string' && row.date !== '' && inPeriod(range, row.date));
}
