/*
 * The period report's totals, summed by the host over the period's rows and
 * grouped the way the report shows them, so that a report of twenty years
 * crosses the bridge as a few numbers; only the payables, which the report
 * draws one by one, come as rows.
 */
import type { CountedTotal, PeriodReportTotals } from '../reports/reportFigures.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { isWalkInFlag } from '../cash/profitSummary.ts';
import { datedIn } from '../reports/visitFigures.ts';
import type { QueryTerm, Row, VisitSumGroup } from '../storage/storageAdapter.ts';
import { visitRevenue } from '../storage/visitTotals.ts';
import type { StoreContext } from './appStore.ts';
import type { ReportReads } from './sliceTypes.ts';
import { readExpenseTotals } from './cashReads.ts';
import { periodTerms } from './visitReads.ts';

/** What `readPeriodReport` reads: a page follows these to read again. */
export const periodReportCollections = ['appointments', 'appointment_services', 'expenses', 'debts', 'payables', 'attendance'];

/** Who did a visit's work: the barber who took over, else the one booked. */
const worker: readonly string[] = ['visit.actual_barber_id', 'visit.barber_id'];
const workerName = worker.join('??');

const visitTotal = (group: VisitSumGroup): CountedTotal => ({ count: group.count, total: group.sums[0] ?? 0 });

/** One total of several groups; only a storage holding a flag both as true and as 1 gives more than one. */
function joined(groups: readonly CountedTotal[]): CountedTotal {
  return groups.reduce((sum, g) => ({ count: sum.count + g.count, total: sum.total + g.total }), { count: 0, total: 0 });
}

async function readPeriodReport(context: StoreContext, range: PeriodRange): Promise<PeriodReportTotals> {
  const { adapter, expenseCategories } = context.get();
  const { from, to } = range;
  const completed: QueryTerm[] = [...periodTerms(from, to, 'visit.date'), { column: 'visit.status', op: '=', value: 'completed' }];
  const dated = periodTerms(from, to);
  const [visits, walkIns, workers, commissions, services, pay, expenses, debts, payables] = await Promise.all([
    adapter.sumVisits({ of: 'visits', where: completed, sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'visits', where: completed, group_by: ['visit.is_walk_in'], sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'visits', where: completed, group_by: [worker], sums: [visitRevenue] }),
    adapter.sumVisits({ of: 'lines', where: completed, sums: ['line.commission_amount'] }),
    adapter.sumVisits({ of: 'lines', where: completed, group_by: ['line.service_id'], sums: ['line.price_at_time'] }),
    context.get().readBarberPayTotals(from, to),
    readExpenseTotals(adapter, range, expenseCategories),
    adapter.sumRows('debts', { where: dated, sums: ['exchange_diff_syp'] }),
    adapter.getAll('payables'),
  ]);
  return {
    completed: visitTotal(visits[0] ?? { group: {}, count: 0, sums: [0], distinct: [] }),
    walkIns: joined(walkIns.filter((g) => isWalkInFlag(g.group['visit.is_walk_in'])).map(visitTotal)),
    byWorker: new Map(workers.map((g) => [g.group[workerName], visitTotal(g)])),
    byService: new Map(services.map((g) => [g.group['line.service_id'], visitTotal(g)])),
    commissions: commissions[0]?.sums[0] ?? 0,
    expenses,
    debtExchangeDiff: debts[0]?.sums.exchange_diff_syp ?? 0,
    payables: datedIn<Row>(payables, range),
    pay,
  };
}

export function createReportReads(context: StoreContext): ReportReads {
  return { readPeriodReport: (range) => readPeriodReport(context, range) };
}
