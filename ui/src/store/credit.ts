/*
 * Customer credit. The account lives entirely on the customer's completed
 * appointments: `credit_granted_syp` is what a checkout left on account,
 * `credit_applied_syp` what a checkout took from it. Balance = granted minus
 * applied; nothing else stores it, so every figure here is recomputed from
 * the appointments.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from './money.ts';
import { textOf } from './rowReaders.ts';
import { walkInCustomerId } from './vocabulary.ts';

/** The fields of an appointment that the credit account reads. */
export interface CreditAppointment {
  readonly id: string;
  readonly customer_id: string;
  readonly status: string;
  readonly date: string;
  readonly credit_granted_syp?: number | null | undefined;
  readonly credit_applied_syp?: number | null | undefined;
}

/** A stored visit as the credit rules read it; a credit figure that is not a number counts as none. */
export const creditAppointmentOf = (row: Row): CreditAppointment => ({
  id: textOf(row.id),
  customer_id: textOf(row.customer_id),
  status: textOf(row.status),
  date: textOf(row.date),
  credit_granted_syp: typeof row.credit_granted_syp === 'number' ? row.credit_granted_syp : null,
  credit_applied_syp: typeof row.credit_applied_syp === 'number' ? row.credit_applied_syp : null,
});

export interface CreditHistoryEntry {
  readonly appointment_id: string;
  readonly date: string;
  readonly granted: number;
  readonly applied: number;
}

export interface CreditProposal {
  readonly granted?: number | null | undefined;
  readonly applied?: number | null | undefined;
}

type Appointments = readonly CreditAppointment[] | null | undefined;

/** Stored figures may be null, negative or fractional; only whole positive pounds count. */
export function positiveRounded(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? roundHalfUp(value) : 0;
}

export function creditGrantedOf(appointment: CreditAppointment): number {
  return positiveRounded(appointment.credit_granted_syp);
}

export function creditAppliedOf(appointment: CreditAppointment): number {
  return positiveRounded(appointment.credit_applied_syp);
}

export function hasCreditMovement(appointment: CreditAppointment): boolean {
  return creditGrantedOf(appointment) > 0 || creditAppliedOf(appointment) > 0;
}

/**
 * The customer's credit movements by date. `excludedId` leaves out the
 * appointment being checked out, so that it cannot spend its own credit.
 */
export function customerCreditHistory(
  appointments: Appointments,
  customerId?: string | null,
  excludedId?: string | null,
): CreditHistoryEntry[] {
  if (!Array.isArray(appointments) || !customerId || customerId === walkInCustomerId) return [];
  const list: readonly CreditAppointment[] = appointments;
  return list
    .filter(
      (a) =>
        a.customer_id === customerId && a.status === 'completed' && a.id !== excludedId && hasCreditMovement(a),
    )
    .map((a) => ({ appointment_id: a.id, date: a.date, granted: creditGrantedOf(a), applied: creditAppliedOf(a) }))
    .sort((x, y) => (x.date < y.date ? -1 : x.date > y.date ? 1 : 0));
}

export function availableCredit(
  appointments: Appointments,
  customerId?: string | null,
  excludedId?: string | null,
): number {
  const balance = customerCreditHistory(appointments, customerId, excludedId).reduce(
    (sum, entry) => sum + entry.granted - entry.applied,
    0,
  );
  return Math.max(balance, 0);
}

/** What the checkout dialog offers; the same account as everywhere else. */
export const checkoutAvailableCredit = availableCredit;

/** Credit a checkout may take: never more than the account holds nor than is due. */
export function clampCreditApplied(
  requested: number | null | undefined,
  available: number,
  due: number,
): number {
  return Math.min(positiveRounded(requested), Math.min(Math.max(available, 0), Math.max(due, 0)));
}

/** Credit a checkout may leave on account: never more than was over-paid. */
export function clampCreditGranted(requested: number | null | undefined, overpaid: number): number {
  return Math.min(positiveRounded(requested), positiveRounded(overpaid));
}

/**
 * The whole balance of the given appointments if one of them took the
 * proposal's figures instead of its own (or none, without a proposal). Not
 * floored: below 0 means later checkouts spent credit that the change removes.
 */
export function creditBalanceAfterChange(
  appointments: Appointments,
  appointmentId: string,
  proposal?: CreditProposal,
): number {
  if (!Array.isArray(appointments)) return 0;
  const list: readonly CreditAppointment[] = appointments;
  return list.reduce((sum, a) => {
    if (a.id === appointmentId) {
      return proposal === undefined
        ? sum
        : sum + positiveRounded(proposal.granted) - positiveRounded(proposal.applied);
    }
    return a.status === 'completed' ? sum + creditGrantedOf(a) - creditAppliedOf(a) : sum;
  }, 0);
}
