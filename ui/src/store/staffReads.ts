/*
 * Staff history read from the host for the page that shows it: a day's
 * attendance, every barber's attendance days and hand-entered rewards and
 * penalties of a period as the host's totals, one barber's of them a window
 * at a time, the hand-entered adjustments a window at a time, every
 * barber's pay over a period as the host's totals of its rows, and one
 * barber's statement: those totals, the host's figures of his service lines
 * with a window of them, and windows of his attendance days and adjustments
 * of the period. None of it is held in the store; a page reads again when a
 * collection it follows changes. A period is both dates included, compared
 * as date text, and never an empty date: what `inPeriod` keeps.
 */
import { maxInValues, type FindQuery, type QueryOrder, type QueryTerm, type Row, type StorageAdapter } from '../storage/storageAdapter.ts';
import { adjustmentTotals, type AdjustmentTotals } from '../staff/barberPay.ts';
import type { BarberPayTotals, BarberStatementReads } from '../staff/barberStatement.ts';
import { enteredByHand, handAdjustmentSums } from '../staff/hrRecords.ts';
import type { StoreContext } from './appStore.ts';
import { textOf } from './rowReaders.ts';
import { periodTerms } from './visitReads.ts';
import type { ReadWindow, StaffReads, StatementShown } from './sliceTypes.ts';

/** Ids in lists of at most `maxInValues`. */
export function chunksOf(ids: readonly string[]): string[][] {
  const chunks: string[][] = [];
  for (let start = 0; start < ids.length; start += maxInValues) chunks.push(ids.slice(start, start + maxInValues));
  return chunks;
}

/** The rows of `collection` that meet `where` and whose `column` is one of `chunks`' values, chunk after chunk. */
export async function findIn(
  adapter: StorageAdapter,
  collection: string,
  column: string,
  chunks: readonly string[][],
  where: readonly QueryTerm[] = [],
): Promise<Row[]> {
  const parts = await Promise.all(
    chunks.map((value) => adapter.findRows(collection, { where: [...where, { column, op: 'in', value }] })),
  );
  return parts.flat();
}

/** The terms that keep one barber's rows by the column naming him, or every barber's. */
const ofBarber = (column: string, barberId: string | undefined): QueryTerm[] =>
  barberId === undefined ? [] : [{ column, op: '=', value: barberId }];

/** Each barber's pay adjustments of the period (or one barber's), summed by the host. */
async function readAdjustmentTotals(adapter: StorageAdapter, from: string, to: string, barberId?: string): Promise<Map<unknown, AdjustmentTotals>> {
  const period = [...periodTerms(from, to), ...ofBarber('barber_id', barberId)];
  const by = (kind: string, source: QueryTerm[]) =>
    adapter.sumRows('pay_adjustments', {
      where: [...period, { column: 'kind', op: '=', value: kind }, ...source],
      group_by: ['barber_id'],
      sums: ['amount'],
    });
  // The rule counts a reward with an empty source as entered by hand; the store writes none, so only then are the
  // rows themselves read, and each total is otherwise one sum in stored order, as the rule adds it.
  const [emptySource, hand, recovered, penalties] = await Promise.all([
    by('reward', [{ column: 'ref_type', op: '=', value: '' }]),
    by('reward', [{ column: 'ref_type', op: 'is_null' }]),
    by('reward', [{ column: 'ref_type', op: 'not_null' }]),
    by('penalty', []),
  ]);
  const totals = new Map<unknown, AdjustmentTotals>();
  if (emptySource.length > 0) {
    const rows = await adapter.findRows('pay_adjustments', { where: period });
    for (const barberId of new Set(rows.map((row) => row.barber_id))) totals.set(barberId, adjustmentTotals(rows, barberId, from, to));
    return totals;
  }
  const entry = (barberId: unknown): { -readonly [K in keyof AdjustmentTotals]: number } => {
    const found = totals.get(barberId) ?? { hrRewards: 0, recoveredDeferred: 0, totalPenalties: 0 };
    totals.set(barberId, found);
    return found;
  };
  for (const { group, sums } of hand) entry(group.barber_id).hrRewards = sums.amount ?? 0;
  for (const { group, sums } of recovered) entry(group.barber_id).recoveredDeferred = sums.amount ?? 0;
  for (const { group, sums } of penalties) entry(group.barber_id).totalPenalties = sums.amount ?? 0;
  return totals;
}

/** Each barber's attendance days of the period by status (or one barber's), counted by the host. */
async function readAttendanceDays(adapter: StorageAdapter, from: string, to: string, barberId?: string): Promise<Map<unknown, Map<string, number>>> {
  const where = [...periodTerms(from, to), ...ofBarber('barber_id', barberId)];
  const groups = await adapter.sumRows('attendance', { where, group_by: ['barber_id', 'status'] });
  const daysByStatus = new Map<unknown, Map<string, number>>();
  for (const { group, count } of groups) {
    const days = daysByStatus.get(group.barber_id) ?? new Map<string, number>();
    days.set(textOf(group.status), (days.get(textOf(group.status)) ?? 0) + count);
    daysByStatus.set(group.barber_id, days);
  }
  return daysByStatus;
}

/** A source that reads as none without being NULL (an empty text, say): the store writes none. */
const blankSource = (source: unknown): boolean => source !== null && !source;

/** Each barber's hand-entered amounts of the period by kind, summed by the host in stored order. */
async function readHandAdjustmentSums(adapter: StorageAdapter, from: string, to: string): Promise<Map<unknown, Map<string, number>>> {
  const period = periodTerms(from, to);
  const groups = await adapter.sumRows('pay_adjustments', { where: period, group_by: ['barber_id', 'kind', 'ref_type'], sums: ['amount'] });
  // A kind's hand-entered rows are one group unless some source is blank; only then are the rows themselves added up.
  if (groups.some(({ group }) => blankSource(group.ref_type))) return handAdjustmentSums(await adapter.findRows('pay_adjustments', { where: period }));
  const sums = new Map<unknown, Map<string, number>>();
  for (const { group, sums: { amount } } of groups) {
    if (group.ref_type !== null) continue;
    const kinds = sums.get(group.barber_id) ?? new Map<string, number>();
    kinds.set(textOf(group.kind), amount ?? 0);
    sums.set(group.barber_id, kinds);
  }
  return sums;
}

/** Every barber's totals of the period, or only those of the barber named, summed by the host. */
async function readPayTotals(adapter: StorageAdapter, from: string, to: string, barberId?: string): Promise<BarberPayTotals> {
  const [lines, attendance, adjustments, paid] = await Promise.all([
    adapter.sumVisits({
      of: 'lines',
      where: [
        ...periodTerms(from, to, 'visit.date'),
        { column: 'visit.status', op: '=', value: 'completed' },
        ...ofBarber('line.barber_id', barberId),
      ],
      group_by: ['line.barber_id'],
      sums: ['line.price_at_time', 'line.commission_amount'],
      distinct: ['visit.date'],
    }),
    readAttendanceDays(adapter, from, to, barberId),
    readAdjustmentTotals(adapter, from, to, barberId),
    adapter.sumRows('cash_transactions', {
      where: [...periodTerms(from, to), { column: 'type', op: '=', value: 'barber_payment' }, ...ofBarber('ref_id', barberId)],
      group_by: ['ref_id'],
      sums: ['amount_syp'],
    }),
  ]);
  return {
    lines: new Map(lines.map(({ group, count, sums: [revenue, commission], distinct: [dates] }) => [group['line.barber_id'], {
      completedCount: count,
      totalRevenue: revenue ?? 0,
      commissionDues: commission ?? 0,
      serviceDates: dates ?? 0,
    }])),
    attendance,
    adjustments,
    paid: new Map(paid.map(({ group, sums }) => [group.ref_id, sums.amount_syp ?? 0])),
  };
}

/** One barber's rows of the period. */
const barberPeriod = (barberId: string, from: string, to: string): QueryTerm[] => [...periodTerms(from, to), ...ofBarber('barber_id', barberId)];

/** Newest first by date alone, ties in stored order. */
const latestDate: readonly QueryOrder[] = [{ column: 'date', descending: true }];

/** The first `count` rows, read with one more to tell whether there are more. */
const windowOf = (rows: Row[], count: number): ReadWindow => ({ rows: rows.slice(0, count), more: rows.length > count });

/** Newest first as the lists sort them: by date, then by creation, ties in stored order. */
const newestFirst: readonly QueryOrder[] = [
  { column: 'date', descending: true },
  { column: 'created_at', descending: true },
];

/** Oldest first by date alone, ties in stored order: as the statement lists them. */
const oldestDate: readonly QueryOrder[] = [{ column: 'date' }];

/** One barber's recovered and hand-entered adjustments of the period, oldest first, a window of each. */
async function readStatementAdjustments(
  adapter: StorageAdapter,
  own: readonly QueryTerm[],
  shown: StatementShown,
): Promise<Pick<BarberStatementReads, 'recoveredAdjustments' | 'handAdjustments'>> {
  const read = (source: QueryTerm, count: number) =>
    adapter.findRows('pay_adjustments', { where: [...own, source], order: oldestDate, limit: count + 1 });
  // With no blank source a NULL one is the rule's entered by hand and any other recovered; otherwise his rows of
  // the period are read whole and parted by the rule.
  const [sources, recovered, hand] = await Promise.all([
    adapter.sumRows('pay_adjustments', { where: own, group_by: ['ref_type'] }),
    read({ column: 'ref_type', op: 'not_null' }, shown.recovered),
    read({ column: 'ref_type', op: 'is_null' }, shown.hand),
  ]);
  if (!sources.some(({ group }) => blankSource(group.ref_type))) {
    return { recoveredAdjustments: windowOf(recovered, shown.recovered), handAdjustments: windowOf(hand, shown.hand) };
  }
  const rows = await adapter.findRows('pay_adjustments', { where: own, order: oldestDate });
  return {
    recoveredAdjustments: windowOf(rows.filter((row) => !enteredByHand(row)), shown.recovered),
    handAdjustments: windowOf(rows.filter(enteredByHand), shown.hand),
  };
}

export function createStaffReads({ get }: StoreContext): StaffReads {
  const find = (collection: string, query: FindQuery) => get().adapter.findRows(collection, query);

  return {
    readAttendanceDay: (date) => find('attendance', { where: [{ column: 'date', op: '=', value: date }] }),

    async readHrReportTotals(from, to) {
      const [attendance, adjustments] = await Promise.all([
        readAttendanceDays(get().adapter, from, to),
        readHandAdjustmentSums(get().adapter, from, to),
      ]);
      return { attendance, adjustments };
    },

    async readBarberAttendance(barberId, from, to, count) {
      return windowOf(await find('attendance', { where: barberPeriod(barberId, from, to), order: latestDate, limit: count + 1 }), count);
    },

    async readBarberAdjustments(barberId, from, to, count) {
      const own = barberPeriod(barberId, from, to);
      // A blank source counts as entered by hand as well: only then are his rows of the period read whole.
      const [sources, rows] = await Promise.all([
        get().adapter.sumRows('pay_adjustments', { where: own, group_by: ['ref_type'] }),
        find('pay_adjustments', { where: [...own, { column: 'ref_type', op: 'is_null' }], order: latestDate, limit: count + 1 }),
      ]);
      if (!sources.some(({ group }) => blankSource(group.ref_type))) return windowOf(rows, count);
      return windowOf((await find('pay_adjustments', { where: own, order: latestDate })).filter(enteredByHand), count);
    },

    async readHandAdjustments(barberId, count) {
      // The store writes a source reference only on the adjustments that belong to a source.
      const where: QueryTerm[] = [{ column: 'ref_type', op: 'is_null' }];
      if (barberId !== '') where.push({ column: 'barber_id', op: '=', value: barberId });
      return windowOf(await find('pay_adjustments', { where, order: newestFirst, limit: count + 1 }), count);
    },

    async readBarberStatement(barberId, from, to, shown) {
      const { adapter } = get();
      const own = barberPeriod(barberId, from, to);
      const [totals, lines, attendance, adjustments] = await Promise.all([
        readPayTotals(adapter, from, to, barberId),
        adapter.barberStatement({ barber_id: barberId, from, to, limit: shown.lines }),
        find('attendance', { where: own, order: oldestDate, limit: shown.attendance + 1 }),
        readStatementAdjustments(adapter, own, shown),
      ]);
      return { totals, lines, attendance: windowOf(attendance, shown.attendance), ...adjustments };
    },

    readBarberPayTotals: (from, to) => readPayTotals(get().adapter, from, to),
  };
}
