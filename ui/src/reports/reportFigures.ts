/*
 * The period report's tables: who did the work, what was asked for, where
 * the money went. Each is built over the period's completed appointments or
 * expenses and drops empty rows.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { paidAmountSyp, unpaidAmountSyp } from '../cash/owedRecords.ts';
import { completedOf, visitRevenue } from './visitFigures.ts';

export interface BarberPerformanceRow {
  readonly barber: Row;
  readonly count: number;
  readonly revenue: number;
  readonly commission: number;
}

export interface ServiceDemandRow {
  readonly service: Row;
  readonly count: number;
  readonly revenue: number;
}

export interface ExpenseCategoryTotal {
  readonly category: string;
  readonly total: number;
  readonly count: number;
}

export const uncategorisedLabel = 'بدون تصنيف';

const byDescending = <T,>(key: (row: T) => number) => (a: T, b: T) => key(b) - key(a);

/** Lines of completed appointments only. */
function completedLines(appointments: readonly Row[], appointmentServices: readonly Row[]): Row[] {
  const ids = new Set(completedOf(appointments).map((a) => a.id));
  return appointmentServices.filter((line) => ids.has(line.appointment_id));
}

export function barberPerformance(
  barbers: readonly Row[],
  appointments: readonly Row[],
  appointmentServices: readonly Row[],
): BarberPerformanceRow[] {
  const completed = completedOf(appointments);
  const lines = completedLines(appointments, appointmentServices);
  return barbers
    .map((barber) => {
      const visits = completed.filter((a) => (a.actual_barber_id ?? a.barber_id) === barber.id);
      return {
        barber,
        count: visits.length,
        revenue: visits.reduce((sum, a) => sum + visitRevenue(a), 0),
        commission: lines.filter((l) => l.barber_id === barber.id).reduce((sum, l) => sum + numberOf(l.commission_amount), 0),
      };
    })
    .filter((row) => row.count > 0)
    .sort(byDescending((row) => row.revenue));
}

export function serviceDemand(
  services: readonly Row[],
  appointments: readonly Row[],
  appointmentServices: readonly Row[],
): ServiceDemandRow[] {
  const lines = completedLines(appointments, appointmentServices);
  return services
    .map((service) => {
      const own = lines.filter((l) => l.service_id === service.id);
      return { service, count: own.length, revenue: own.reduce((sum, l) => sum + numberOf(l.price_at_time), 0) };
    })
    .filter((row) => row.count > 0)
    .sort(byDescending((row) => row.count));
}

export interface CategoryGroup {
  readonly name: string;
  readonly count: number;
  readonly total: number;
}

/**
 * Expenses per category of the store, largest total first, then one row for
 * those without a known category. `keep` decides which groups stay.
 */
export function expenseGroups(
  categories: readonly Row[],
  expenses: readonly Row[],
  keep: (group: CategoryGroup) => boolean,
): CategoryGroup[] {
  const known = new Set(categories.map((c) => c.id));
  const group = (name: string, rows: readonly Row[]): CategoryGroup => ({
    name,
    count: rows.length,
    total: rows.reduce((sum, e) => sum + numberOf(e.amount_syp), 0),
  });
  const named = categories
    .map((c) => group(textOf(c.name), expenses.filter((e) => e.category_id === c.id)))
    .filter(keep)
    .sort(byDescending((g) => g.total));
  const rest = group(uncategorisedLabel, expenses.filter((e) => !known.has(e.category_id)));
  return keep(rest) ? [...named, rest] : named;
}

/** The period report keeps categories that spent something. */
export function expenseCategoryTotals(categories: readonly Row[], expenses: readonly Row[]): ExpenseCategoryTotal[] {
  return expenseGroups(categories, expenses, (g) => g.total > 0).map((g) => ({ category: g.name, total: g.total, count: g.count }));
}

export interface PayableTotals {
  readonly total: number;
  readonly paid: number;
  readonly open: number;
  readonly exchangeDiff: number;
}

/** The last row of the period's payables: pounds at each record's own rate. */
export function payableTotals(payables: readonly Row[]): PayableTotals {
  return payables.reduce<PayableTotals>(
    (sum, p) => ({
      total: sum.total + numberOf(p.amount_syp),
      paid: sum.paid + paidAmountSyp(p),
      open: sum.open + unpaidAmountSyp(p),
      exchangeDiff: sum.exchangeDiff + numberOf(p.exchange_diff_syp),
    }),
    { total: 0, paid: 0, open: 0, exchangeDiff: 0 },
  );
}
