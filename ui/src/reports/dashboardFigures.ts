/*
 * The dashboard's figures: the selected day's appointments and the open
 * balances of every period, in pounds at each record's own rate.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { commissionsOf, completedOf, revenueOf } from './visitFigures.ts';
import { openTotals } from '../cash/owedRecordListing.ts';
import { unpaidAmountSyp } from '../cash/owedRecords.ts';
import { isOpenRecord } from './statementFigures.ts';

export interface DayFigures {
  readonly bookings: number;
  readonly completed: number;
  readonly inProgress: number;
  readonly waiting: number;
  readonly revenue: number;
  readonly commissions: number;
}

export function dayFigures(appointments: readonly Row[], appointmentServices: readonly Row[]): DayFigures {
  const completed = completedOf(appointments);
  const count = (...statuses: string[]) => appointments.filter((a) => statuses.includes(a.status as string)).length;
  return {
    bookings: appointments.length,
    completed: completed.length,
    inProgress: count('in_progress'),
    waiting: count('arrived', 'confirmed'),
    revenue: revenueOf(completed),
    commissions: commissionsOf(appointmentServices, completed),
  };
}

export interface Debtor {
  readonly customerId: string;
  readonly remainderSyp: number;
  readonly count: number;
}

/** Open debts by customer, largest remainder first; customers first met first on a tie. */
export function debtorsOf(debts: readonly Row[]): Debtor[] {
  const byCustomer = new Map<string, { remainderSyp: number; count: number }>();
  for (const debt of debts.filter(isOpenRecord)) {
    const id = String(debt.customer_id ?? '');
    const entry = byCustomer.get(id) ?? { remainderSyp: 0, count: 0 };
    entry.remainderSyp += unpaidAmountSyp(debt);
    entry.count += 1;
    byCustomer.set(id, entry);
  }
  return [...byCustomer].map(([customerId, entry]) => ({ customerId, ...entry })).sort((a, b) => b.remainderSyp - a.remainderSyp);
}

export interface OpenBalances {
  readonly openDebts: Row[];
  readonly debtsTotal: number;
  readonly openPayables: Row[];
  readonly payablesTotal: number;
}

export function openBalances(debts: readonly Row[], payables: readonly Row[]): OpenBalances {
  return {
    openDebts: debts.filter(isOpenRecord),
    debtsTotal: openTotals(debts).totalSyp,
    openPayables: payables.filter(isOpenRecord),
    payablesTotal: openTotals(payables).totalSyp,
  };
}

/** A barber's share of the day: appointments he is booked on or did, not cancelled or missed. */
export function barberDayCount(appointments: readonly Row[], barberId: unknown): number {
  return appointments.filter(
    (a) =>
      (a.barber_id === barberId || a.actual_barber_id === barberId) && a.status !== 'cancelled' && a.status !== 'no_show',
  ).length;
}
