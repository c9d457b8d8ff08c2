/*
 * The period report's tables: who did the work, what was asked for, where
 * the money went. Each is built over the period's completed appointments or
 * expenses and drops empty rows.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { paidAmountSyp, unpaidAmountSyp } from '../cash/owedRecords.ts';
import { paysBaseWage, profitOfFigures, type ProfitSummary } from '../cash/profitSummary.ts';
import { payOfTotals, type BarberPayTotals } from '../staff/barberStatement.ts';
import type { PeriodRange } from './periods.ts';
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

/** How many, and what they add up to. */
export interface CountedTotal {
  readonly count: number;
  readonly total: number;
}

const noneCounted: CountedTotal = { count: 0, total: 0 };

/** A period's expenses as the host sums them: in all, by category id, and those of no known category. */
export interface ExpenseTotals {
  readonly all: CountedTotal;
  readonly byCategory: ReadonlyMap<unknown, CountedTotal>;
  readonly uncategorised: CountedTotal;
}

/** `expenseGroups` from the host's totals. */
export function expenseGroupsOfTotals(
  categories: readonly Row[],
  totals: ExpenseTotals,
  keep: (group: CategoryGroup) => boolean,
): CategoryGroup[] {
  const named = categories
    .map((c) => ({ name: textOf(c.name), ...(totals.byCategory.get(c.id) ?? noneCounted) }))
    .filter(keep)
    .sort(byDescending((g) => g.total));
  const rest = { name: uncategorisedLabel, ...totals.uncategorised };
  return keep(rest) ? [...named, rest] : named;
}

/**
 * A period's figures as the host sums them, each added over its rows in
 * their stored order: the completed visits (what they brought in), those of
 * walk-in customers, by who did the work and, over their lines, by service
 * (the prices); the lines' commissions; the expenses in all, by category
 * and those of no known category; the debts' exchange differences; and the
 * totals behind the barbers' pay. The payables come as rows: each is drawn.
 */
export interface PeriodReportTotals {
  readonly completed: CountedTotal;
  readonly walkIns: CountedTotal;
  readonly byWorker: ReadonlyMap<unknown, CountedTotal>;
  readonly byService: ReadonlyMap<unknown, CountedTotal>;
  readonly commissions: number;
  readonly expenses: ExpenseTotals;
  readonly debtExchangeDiff: number;
  readonly payables: readonly Row[];
  readonly pay: BarberPayTotals;
}

/** What the period report shows, from the host's totals: what the rules above give over the rows. */
export interface PeriodReport {
  readonly summary: ProfitSummary;
  readonly completedCount: number;
  readonly barbers: BarberPerformanceRow[];
  readonly services: ServiceDemandRow[];
  readonly expenses: ExpenseCategoryTotal[];
  readonly payables: readonly Row[];
  readonly payableSums: PayableTotals;
}

export interface ReportCatalogue {
  readonly barbers: readonly Row[];
  readonly services: readonly Row[];
  readonly expenseCategories: readonly Row[];
}

export function periodReportOf(totals: PeriodReportTotals, catalogue: ReportCatalogue, range: PeriodRange): PeriodReport {
  const baseWages = catalogue.barbers
    .filter(paysBaseWage)
    .reduce((sum, barber) => sum + payOfTotals(barber, range.from, range.to, totals.pay, []).baseDues, 0);
  const summary = profitOfFigures({
    revenue: totals.completed.total,
    walkInRevenue: totals.walkIns.total,
    walkInCount: totals.walkIns.count,
    totalExpenses: totals.expenses.all.total,
    commissions: totals.commissions,
    baseWages,
    exchangeDiff: totals.debtExchangeDiff + totals.payables.reduce((sum, p) => sum + numberOf(p.exchange_diff_syp), 0),
  });
  const barbers = catalogue.barbers
    .map((barber) => {
      const work = totals.byWorker.get(barber.id) ?? noneCounted;
      return { barber, count: work.count, revenue: work.total, commission: totals.pay.lines.get(barber.id)?.commissionDues ?? 0 };
    })
    .filter((row) => row.count > 0)
    .sort(byDescending((row) => row.revenue));
  const services = catalogue.services
    .map((service) => {
      const { count, total } = totals.byService.get(service.id) ?? noneCounted;
      return { service, count, revenue: total };
    })
    .filter((row) => row.count > 0)
    .sort(byDescending((row) => row.count));
  return {
    summary,
    completedCount: totals.completed.count,
    barbers,
    services,
    expenses: expenseGroupsOfTotals(catalogue.expenseCategories, totals.expenses, (g) => g.total > 0)
      .map(({ name, total, count }) => ({ category: name, total, count })),
    payables: totals.payables,
    payableSums: payableTotals(totals.payables),
  };
}
