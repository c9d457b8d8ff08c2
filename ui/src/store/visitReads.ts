/*
 * Visits of other days, read from the host when a page asks for them: a
 * period's, one customer's, or some by id, each with its service lines; and
 * a period's totals of completed visits, summed by the host, with the
 * customers ranked there too, so that only the rows on screen cross the
 * bridge. Every read goes through an index (visits by date, by customer, by id;
 * lines and payments by visit), so what it costs follows what it answers,
 * never the length of the history. The pure rules that figures come from
 * take these rows exactly as they took the whole collections: a visit
 * outside the period adds nothing to them.
 */
import type { VisitTotal } from '../reports/customerStatement.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { maxInValues, type QueryTerm, type Row, type StorageAdapter, type VisitSumGroup } from '../storage/storageAdapter.ts';
import { visitRevenue } from '../storage/visitTotals.ts';
import type { StoreContext } from './appStore.ts';
import { dayChunks } from './visitRows.ts';
import { walkInCustomerId } from './vocabulary.ts';
import type { CustomerSummary, VisitReads, VisitsWithLines } from './sliceTypes.ts';

type VisitCollection = 'appointment_services' | 'payments';

/** The rows of the visits, read in chunks of whole days: a day's rows in their stored order. */
export async function readRowsOfVisits(adapter: StorageAdapter, collection: VisitCollection, visits: readonly Row[]): Promise<Row[]> {
  const chunks = await Promise.all(
    dayChunks(visits).map((ids) => adapter.findRows(collection, { where: [{ column: 'appointment_id', op: 'in', value: ids }] })),
  );
  return chunks.flat();
}

/** Both dates included, compared as date text, and never an empty date: what `inPeriod` keeps. */
export const periodTerms = (from: string, to: string, column = 'date'): QueryTerm[] => [
  { column, op: '>=', value: from },
  { column, op: '<=', value: to },
  { column, op: '!=', value: '' },
];

/** The visits whose date lies in the period, in their stored order. */
export function readVisitsIn(adapter: StorageAdapter, range: PeriodRange): Promise<Row[]> {
  return adapter.findRows('appointments', { where: periodTerms(range.from, range.to) });
}

async function withLines(adapter: StorageAdapter, appointments: Row[]): Promise<VisitsWithLines> {
  return { appointments, appointmentServices: await readRowsOfVisits(adapter, 'appointment_services', appointments) };
}

/** Visits by id, in their stored order; ids that name no visit are passed over. */
export async function readVisitsById(adapter: StorageAdapter, ids: readonly string[]): Promise<Row[]> {
  const distinct = [...new Set(ids)];
  const terms: QueryTerm[] = [];
  for (let i = 0; i < distinct.length; i += maxInValues) {
    terms.push({ column: 'id', op: 'in', value: distinct.slice(i, i + maxInValues) });
  }
  const chunks = await Promise.all(terms.map((term) => adapter.findRows('appointments', { where: [term] })));
  return chunks.flat();
}

/** A VisitSumGroup of visits summing what they brought in, as a total; none is no visits. */
const totalOf = (group: VisitSumGroup | undefined): VisitTotal =>
  group === undefined ? { visits: 0, revenue: 0 } : { visits: group.count, revenue: group.sums[0] ?? 0 };

/**
 * The period's completed visits summed by the host: in all, the walk-in
 * customer's, and the registered customers by what they brought in, of whom
 * the first `shown` come with their totals.
 */
async function readCustomerSummary(adapter: StorageAdapter, range: PeriodRange, shown: number): Promise<CustomerSummary> {
  const where: QueryTerm[] = [...periodTerms(range.from, range.to, 'visit.date'), { column: 'visit.status', op: '=', value: 'completed' }];
  const [all, ranking] = await Promise.all([
    adapter.sumVisits({ of: 'visits', where, sums: [visitRevenue] }),
    adapter.rankCustomers({ where, except: [walkInCustomerId], limit: shown }),
  ]);
  return {
    totals: { all: totalOf(all[0]), walkIn: totalOf(ranking.excepted[0]) },
    rankedCount: ranking.count,
    ranked: ranking.ranked.map((group) => ({ customerId: group.group['visit.customer_id'], ...totalOf(group) })),
  };
}

export function createVisitReads({ get }: StoreContext): VisitReads {
  return {
    readCustomerSummary: (range, shown) => readCustomerSummary(get().adapter, range, shown),

    async readPeriodVisits(range) {
      const { adapter } = get();
      return withLines(adapter, await readVisitsIn(adapter, range));
    },

    async readCustomerVisits(customerId) {
      const { adapter } = get();
      const ofCustomer = { where: [{ column: 'customer_id', op: '=', value: customerId }] } as const;
      const [own, debts] = await Promise.all([adapter.findRows('appointments', ofCustomer), adapter.findRows('debts', ofCustomer)]);
      const debtVisitIds = debts.flatMap((debt) => (typeof debt.appointment_id === 'string' ? [debt.appointment_id] : []));
      const [withOwnLines, debtVisits] = await Promise.all([withLines(adapter, own), readVisitsById(adapter, debtVisitIds)]);
      return { ...withOwnLines, debts, debtVisits };
    },
  };
}
