/*
 * The figures of one day's closing: the day's cash movements and expected
 * drawer cash, its operating summary, the visits still open, and whether a
 * closed day's stored figures have been overtaken by later changes.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { paidAmountOf } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { cashRowsOfDay, expectedCashOf, isClosingAdjustment, totalCashIn, totalCashOut, type CashDay, type CashLedgerRow } from './ledger.ts';

const openStatuses: readonly unknown[] = ['booked', 'confirmed', 'arrived', 'in_progress'];
const servedStatuses: readonly unknown[] = ['arrived', 'in_progress'];

export interface DayFigures {
  readonly appointmentsCount: number;
  readonly completedCount: number;
  readonly revenue: number;
  readonly commissions: number;
  readonly dayRows: Row[];
  readonly cashIn: number;
  readonly cashOut: number;
  readonly net: number;
  readonly expectedCash: number;
  /** Booked, confirmed, arrived or in progress. */
  readonly open: Row[];
  /** The open ones that are being served: arrived or in progress. */
  readonly beingServed: Row[];
}

export type LedgerRow = Row & CashLedgerRow;

const storedNumber = (value: unknown): number | null => (typeof value === 'number' ? value : null);

export function dayFigures(
  appointments: readonly Row[],
  appointmentServices: readonly Row[],
  cash: CashDay<LedgerRow>,
  date: string,
): DayFigures {
  const ofDay = appointments.filter((appointment) => appointment.date === date);
  const completed = ofDay.filter((appointment) => appointment.status === 'completed');
  const completedIds = new Set(completed.map((appointment) => appointment.id));
  const dayRows = cashRowsOfDay(cash.rows, date);
  const cashIn = totalCashIn(dayRows);
  const cashOut = totalCashOut(dayRows);
  const open = ofDay.filter((appointment) => openStatuses.includes(appointment.status));
  return {
    appointmentsCount: ofDay.length,
    completedCount: completed.length,
    revenue: completed.reduce(
      (sum, appointment) =>
        sum + paidAmountOf({ paid_amount_syp: storedNumber(appointment.paid_amount_syp), final_amount: storedNumber(appointment.final_amount) }),
      0,
    ),
    commissions: appointmentServices
      .filter((line) => completedIds.has(line.appointment_id))
      .reduce((sum, line) => sum + numberOf(line.commission_amount), 0),
    dayRows,
    cashIn,
    cashOut,
    net: cashIn - cashOut,
    expectedCash: expectedCashOf(cash, date),
    open,
    beingServed: open.filter((appointment) => servedStatuses.includes(appointment.status)),
  };
}

/** The logged actions on a closed day's visit that make its closing stale. */
export const closingStaleActions = ['correct', 'undo_complete'] as const;
const staleActions: readonly unknown[] = closingStaleActions;

/**
 * A closed day's figures are stale once money of that day or earlier was
 * recorded after the closing, or one of the day's visits was corrected or
 * its completion undone since. Edits of older rows keep their `created_at`
 * and so do not count; nor does the closing's own adjustment.
 */
export function isClosingStale(
  closing: Row,
  cashRows: readonly Row[],
  activityLog: readonly Row[],
  dayAppointmentIds: ReadonlySet<unknown>,
): boolean {
  const closedAt = textOf(closing.created_at);
  const date = textOf(closing.date);
  const laterMoney = cashRows.some(
    (row) =>
      !isClosingAdjustment(row as LedgerRow) &&
      textOf(row.date) <= date &&
      textOf(row.created_at) > closedAt,
  );
  if (laterMoney) return true;
  return activityLog.some(
    (entry) =>
      staleActions.includes(entry.action) &&
      textOf(entry.created_at) > closedAt &&
      textOf(entry.entity_id) !== '' &&
      dayAppointmentIds.has(entry.entity_id),
  );
}
