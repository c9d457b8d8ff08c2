/*
 * Staff history read from the host for the page that shows it: a day's
 * attendance, a period's attendance and pay adjustments, the hand-entered
 * adjustments a window at a time, and the rows a period's barber pay is
 * computed from. None of it is held in the store; a page reads again when a
 * collection it follows changes. A period is both dates included, compared
 * as date text, and never an empty date: what `inPeriod` keeps.
 */
import { maxInValues, type FindQuery, type QueryOrder, type QueryTerm, type Row, type StorageAdapter } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { readRowsOfVisits } from './visitReads.ts';

/** A period's rows behind the barbers' pay and statements. */
export interface BarberPayRows {
  /** The completed visits of the period. */
  readonly appointments: readonly Row[];
  /** Their service lines; those of one date in stored order. */
  readonly appointmentServices: readonly Row[];
  readonly attendance: readonly Row[];
  readonly payAdjustments: readonly Row[];
  /** The barber payments of the cash box in the period. */
  readonly cashTransactions: readonly Row[];
}

export interface AdjustmentWindow {
  readonly rows: Row[];
  /** Whether rows beyond the window are stored. */
  readonly more: boolean;
}

export interface StaffReads {
  readAttendanceDay(date: string): Promise<Row[]>;
  readStaffRecords(from: string, to: string): Promise<{ attendance: Row[]; payAdjustments: Row[] }>;
  /** The first `count` rewards and penalties entered by hand, newest first, of one barber or ('') of all. */
  readHandAdjustments(barberId: string, count: number): Promise<AdjustmentWindow>;
  readBarberPayRows(from: string, to: string): Promise<BarberPayRows>;
}

export const periodTerms = (from: string, to: string, column = 'date'): QueryTerm[] => [
  { column, op: '>=', value: from },
  { column, op: '<=', value: to },
  { column, op: '!=', value: '' },
];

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

/** Newest first as the lists sort them: by date, then by creation, ties in stored order. */
const newestFirst: readonly QueryOrder[] = [
  { column: 'date', descending: true },
  { column: 'created_at', descending: true },
];

export function createStaffReads({ get }: StoreContext): StaffReads {
  const find = (collection: string, query: FindQuery) => get().adapter.findRows(collection, query);

  return {
    readAttendanceDay: (date) => find('attendance', { where: [{ column: 'date', op: '=', value: date }] }),

    async readStaffRecords(from, to) {
      const [attendance, payAdjustments] = await Promise.all([
        find('attendance', { where: periodTerms(from, to) }),
        find('pay_adjustments', { where: periodTerms(from, to) }),
      ]);
      return { attendance, payAdjustments };
    },

    async readHandAdjustments(barberId, count) {
      // The store writes a source reference only on the adjustments that belong to a source.
      const where: QueryTerm[] = [{ column: 'ref_type', op: 'is_null' }];
      if (barberId !== '') where.push({ column: 'barber_id', op: '=', value: barberId });
      const rows = await find('pay_adjustments', { where, order: newestFirst, limit: count + 1 });
      return { rows: rows.slice(0, count), more: rows.length > count };
    },

    async readBarberPayRows(from, to) {
      const { adapter } = get();
      const [visits, attendance, payAdjustments, cashTransactions] = await Promise.all([
        // By the period alone: a status term would lead the engine through every completed visit ever made.
        find('appointments', { where: periodTerms(from, to), order: [{ column: 'date' }] }),
        find('attendance', { where: periodTerms(from, to) }),
        find('pay_adjustments', { where: periodTerms(from, to) }),
        find('cash_transactions', { where: [...periodTerms(from, to), { column: 'type', op: '=', value: 'barber_payment' }] }),
      ]);
      const appointments = visits.filter((row) => row.status === 'completed');
      const appointmentServices = await readRowsOfVisits(adapter, 'appointment_services', appointments);
      return { appointments, appointmentServices, attendance, payAdjustments, cashTransactions };
    },
  };
}
