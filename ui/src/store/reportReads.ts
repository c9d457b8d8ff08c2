/*
 * The period report's totals, summed by the host over the period's rows and
 * grouped the way the report shows them, so that a report of twenty years
 * crosses the bridge as a few numbers; only the payables, which the report
 * draws one by one, come as rows.
 */
import { expenseGroups, type CountedTotal, type PeriodReportTotals } from '../reports/reportFigures.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { isWalkInFlag } from '../cash/profitSummary.ts';
import { datedIn } from '../reports/visitFigures.ts';
import type { QueryTerm, Row, StorageAdapter, SumGroup, VisitSumGroup } from '../storage/storageAdapter.ts';
import { visitRevenue } from '../storage/visitTotals.ts';
import type { StoreContext } from './appStore.ts';
import type { ReportReads } from './sliceTypes.ts';
import { readExpensesIn } from './cashReads.ts';
import { periodTerms } from './visitReads.ts';

/** What `readPeriodReport` reads: a page follows these to read again. */
export const periodReportCollections = ['appointments', 'appointment_services', 'expenses', 'debts', 'payables', 'attendance'];

/** Who did a visit's work: the barber who took over, else the one booked. */
const worker: readonly string[] = ['visit.actual_barber_id', 'visit.barber_id'];
const workerName = worker.join('??');

const visitTotal = (group: VisitSumGroup): CountedTotal => ({ count: group.count, total: group.sums[0] ?? 0 });
const rowTotal = (group: SumGroup | undefined, column: string): CountedTotal =>
  group === undefined ? { count: 0, total: 0 } : { count: group.count, total: group.sums[column] ?? 0 };

/** One total of several groups; only a storage holding a flag both as true and as 1 gives more than one. */
function joined(groups: readonly CountedTotal[]): CountedTotal {
  return groups.reduce((sum, g) => ({ count: sum.count + g.count, total: sum.total + g.total }), { count: 0, total: 0 });
}

/**
 * The expenses of no known category. One group is its own total; of several
 * (rows whose category is gone or was never set, say) the rows are added in
 * their stored order, as the rule adds them.
 */
async function uncategorised(adapter: StorageAdapter, range: PeriodRange, unknown: readonly SumGroup[], categories: readonly Row[]) {
  if (unknown.length <= 1) return rowTotal(unknown[0], 'amount_syp');
  const rest = expenseGroups(categories, await readExpensesIn(adapter, range), () => true).at(-1);
  return { count: rest?.count ?? 0, total: rest?.total ?? 0 };
}

async function readPeriodReport(context: StoreContext, range: PeriodRange): Promise<PeriodReportTotals> {
  const { adapter, expenseCategories } = context.get();
  const { from, to } = range;
  const completed: QueryTerm[] = [...periodTerms(from, to, 'visit.date'), { column: 'visit.status', op: '=', value: 'completed' }];
  const dated = periodTerms(from, to);
  const [visits, walkIns, workers, commissions, services, pay, expenses, byCategory, debts, payables] = await Promise.all([
    adapter.sumVisits({ of: 'visits', where: completed, sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'visits', where: completed, group_by: ['visit.is_walk_in'], sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'visits', where: completed, group_by: [worker], sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'lines', where: completed, sums: ['line.commission_amount'] }),
    adapter.sumVisits({ of: 'lines', where: completed, group_by: ['line.service_id'], sums: ['line.price_at_time'] }),
    context.get().readBarberPayTotals(from, to),
    adapter.sumRows('expenses', { where: dated, sums: ['amount_syp'] }),
    adapter.sumRows('expenses', { where: dated, group_by: ['category_id'], sums: ['amount_syp'] }),
    adapter.sumRows('debts', { where: dated, sums: ['exchange_diff_syp'] }),
    adapter.getAll('payables'),
  ]);
  const known = new Set(expenseCategories.map((c) => c.id));
  return {
    completed: visitTotal(visits[0] ?? { group: {}, count: 0, sums: [0], distinct: [] }),
    walkIns: joined(walkIns.filter((g) => isWalkInFlag(g.group['visit.is_walk_in'])).map(visitTotal)),
    byWorker: new Map(workers.map((g) => [g.group[workerName], visitTotal(g)])),
    byService: new Map(services.map((g) => [g.group['line.service_id'], visitTotal(g)])),
    commissions: commissions[0]?.sums[0] ?? 0,
    expenses: rowTotal(expenses[0], 'amount_syp'),
    expensesByCategory: new Map(byCategory.map((g) => [g.group.category_id, rowTotal(g, 'amount_syp')])),
    uncategorised: await uncategorised(adapter, range, byCategory.filter((g) => !known.has(g.group.category_id)), expenseCategories),
    debtExchangeDiff: debts[0]?.sums.exchange_diff_syp ?? 0,
    payables: datedIn<Row>(payables, range),
    pay,
  };
}

export function createReportReads(context: StoreContext): ReportReads {
  return { readPeriodReport: (range) => readPeriodReport(context, range) };
}
