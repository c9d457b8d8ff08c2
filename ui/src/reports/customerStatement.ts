/*
 * Customer statements: the split between registered customers and the
 * walk-in customer over a period, and one customer's visits and debts. The
 * split goes by the walk-in customer's id, so a registered customer's quick
 * visit counts as his. The split is had from the period's totals, in all
 * and the walk-in's, and the ranking from the customers' totals: the host
 * sums and ranks them, and the rules here over the rows are what it must
 * give.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from '../store/money.ts';
import { rowById } from '../store/rowIndex.ts';
import { textOf } from '../store/rowReaders.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { unpaidAmountSyp } from '../cash/owedRecords.ts';
import { isOpenRecord } from './statementFigures.ts';
import { formatLocalDate, type PeriodRange } from './periods.ts';
import { completedOf, revenueOf, visitRevenue } from './visitFigures.ts';

export type StatementPreset = 'this_month' | 'last_month' | 'all_time';

export function statementPresetRange(preset: StatementPreset, today: string): PeriodRange {
  const [year = 1970, month = 1] = today.split('-').map(Number);
  switch (preset) {
    case 'this_month':
      return { from: `${today.slice(0, 8)}01`, to: today };
    case 'last_month':
      // Day 0 of this month is the last day of the one before.
      return { from: formatLocalDate(new Date(year, month - 2, 1)), to: formatLocalDate(new Date(year, month - 1, 0)) };
    case 'all_time':
      return { from: '2000-01-01', to: today };
  }
}

export interface CustomerVisitsRow {
  readonly customer: Row;
  readonly visits: number;
  readonly revenue: number;
}

export interface StatementSummary {
  readonly total: number;
  readonly visits: number;
  readonly walkInRevenue: number;
  readonly walkInVisits: number;
  readonly registeredRevenue: number;
  readonly registeredVisits: number;
  readonly registeredShare: number;
  readonly walkInShare: number;
}

/** Completed visits and what they brought in. */
export interface VisitTotal {
  readonly visits: number;
  readonly revenue: number;
}

/** A registered customer's completed visits in a period, as the host ranks them. */
export interface RankedCustomer extends VisitTotal {
  readonly customerId: unknown;
}

/** A period's completed visits: in all, and the walk-in customer's. */
export interface PeriodVisitTotals {
  readonly all: VisitTotal;
  readonly walkIn: VisitTotal;
}

const noVisits: VisitTotal = { visits: 0, revenue: 0 };

/** The completed ones of the period's appointments by customer id, each added in the visits' order. */
function totalsByCustomer(completed: readonly Row[]): Map<unknown, VisitTotal> {
  const byCustomer = new Map<unknown, VisitTotal>();
  for (const visit of completed) {
    const own = byCustomer.get(visit.customer_id) ?? noVisits;
    byCustomer.set(visit.customer_id, { visits: own.visits + 1, revenue: own.revenue + visitRevenue(visit) });
  }
  return byCustomer;
}

/** The split of the period's completed visits between registered customers and walk-ins. */
export function summaryOfTotals({ all, walkIn }: PeriodVisitTotals): StatementSummary {
  const total = all.revenue;
  const share = (x: number) => (total > 0 ? roundHalfUp((x / total) * 100) : 0);
  return {
    total,
    visits: all.visits,
    walkInRevenue: walkIn.revenue,
    walkInVisits: walkIn.visits,
    registeredRevenue: total - walkIn.revenue,
    registeredVisits: all.visits - walkIn.visits,
    registeredShare: share(total - walkIn.revenue),
    walkInShare: share(walkIn.revenue),
  };
}

export function statementSummary(periodAppointments: readonly Row[]): StatementSummary {
  const completed = completedOf(periodAppointments);
  const walkIn = totalsByCustomer(completed).get(walkInCustomerId) ?? noVisits;
  return summaryOfTotals({ all: { visits: completed.length, revenue: revenueOf(completed) }, walkIn });
}

/** Registered customers who came in the period, best first; equal ones in the customers' order. */
export function customerRanking(customers: readonly Row[], periodAppointments: readonly Row[]): CustomerVisitsRow[] {
  const byCustomer = totalsByCustomer(completedOf(periodAppointments));
  return customers
    .filter((c) => c.id !== walkInCustomerId)
    .map((customer) => ({ customer, ...(byCustomer.get(customer.id) ?? noVisits) }))
    .filter((row) => row.visits > 0)
    .sort((a, b) => b.revenue - a.revenue);
}

/** The host's ranked customers as rows of the ranking, each with the customer the store holds under that id. */
export function rankingRows(customers: readonly Row[], ranked: readonly RankedCustomer[]): CustomerVisitsRow[] {
  return ranked.map(({ customerId, visits, revenue }) => ({ customer: rowById(customers, customerId) ?? { id: customerId }, visits, revenue }));
}

export interface VisitLine {
  readonly appointment: Row;
  readonly services: string;
  /** What the visit brought in; null unless it was completed. */
  readonly received: number | null;
  /** The pounds still open in debts of a completed visit. */
  readonly leftAsDebt: number;
}

export function visitLines(
  customerAppointments: readonly Row[],
  appointmentServices: readonly Row[],
  services: readonly Row[],
  debts: readonly Row[],
): VisitLine[] {
  return customerAppointments.map((appointment) => {
    const names = appointmentServices
      .filter((line) => line.appointment_id === appointment.id)
      .map((line) => textOf(services.find((s) => s.id === line.service_id)?.name) || 'خدمة');
    const completed = appointment.status === 'completed';
    return {
      appointment,
      services: names.length === 0 ? '—' : names.join('، '),
      received: completed ? revenueOf([appointment]) : null,
      leftAsDebt: completed
        ? debts.filter((d) => isOpenRecord(d) && d.appointment_id === appointment.id).reduce((sum, d) => sum + unpaidAmountSyp(d), 0)
        : 0,
    };
  });
}

/** What a debt was for: the visit it was left on, else a direct debt; then its notes. */
export function debtDescription(debt: Row, appointments: readonly Row[]): string {
  const visit = appointments.find((a) => a.id === debt.appointment_id && debt.appointment_id != null);
  const base = visit === undefined ? 'دين مباشر' : `باقي زيارة بتاريخ ${textOf(visit.date)}`;
  const notes = textOf(debt.notes);
  return notes === '' ? base : `${base} — ${notes}`;
}

export interface CreditLine {
  readonly date: string;
  readonly granted: number;
  readonly applied: number;
  readonly balanceAfter: number;
}

/** The running balance of a credit history, in its order, not floored. */
export function creditLines(history: readonly { date: string; granted: number; applied: number }[]): CreditLine[] {
  let balance = 0;
  return history.map((entry) => {
    balance += entry.granted - entry.applied;
    return { date: entry.date, granted: entry.granted, applied: entry.applied, balanceAfter: balance };
  });
}
