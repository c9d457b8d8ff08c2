/*
 * The one storage interface through which the interface reaches its records.
 * Both implementations take and give plain row objects and refuse any
 * collection outside `allowedCollections` before doing anything else.
 *
 * Values come back in the form the implementation keeps them: the desktop
 * host answers booleans as 1/0 and arrays or objects as their JSON text, the
 * browser store answers them as written. Callers accept both.
 */

/** A record keyed by column name. */
export type Row = Record<string, unknown>;

/** Rows by collection name, as a backup document carries them. */
export type BackupData = Readonly<Record<string, readonly Row[]>>;

/** Numbers added to columns as the row holds them when the batch runs; a cell that is no number counts as 0. */
export type Increments = Readonly<Record<string, number>>;

/**
 * One write of a batch, in the words of the single-row operations: the same
 * checks, the same statement. An update may also move counters by
 * `increments`, so that a figure moved by an action follows the stored row
 * rather than the page's copy of it; a column is either set or moved.
 */
export type WriteStep =
  | { readonly op: 'insert'; readonly collection: string; readonly row: Row }
  | {
      readonly op: 'update';
      readonly collection: string;
      readonly id: string;
      readonly changes: Row;
      readonly increments?: Increments;
    }
  | { readonly op: 'delete'; readonly collection: string; readonly id: string };

/** Number of appointments per date (YYYY-MM-DD); dates without any are absent. */
export type DateCounts = Record<string, number>;

/** A value a query compares with: booleans count as 1 and 0, as the host stores them. */
export type QueryValue = string | number | boolean | null;

/**
 * One condition on a column. A comparison with null, or of a null cell, never
 * holds (SQL's rule); `in` takes at most `maxInValues` values.
 */
export type QueryTerm =
  | { readonly column: string; readonly op: '=' | '!=' | '<' | '<=' | '>' | '>='; readonly value: QueryValue }
  | { readonly column: string; readonly op: 'in'; readonly value: readonly QueryValue[] }
  | { readonly column: string; readonly op: 'is_null' }
  | { readonly column: string; readonly op: 'not_null' };

export interface QueryOrder {
  readonly column: string;
  readonly descending?: boolean;
}

/**
 * Which rows, in which order, and which page of them. Every term must hold;
 * rows that tie in the order (or all, without one) keep the collection's own
 * order, so pages read one after another never overlap. Without a limit,
 * every matching row.
 */
export interface FindQuery {
  readonly where?: readonly QueryTerm[];
  readonly order?: readonly QueryOrder[];
  /** 0 to `maxFindLimit`. */
  readonly limit?: number;
  readonly offset?: number;
}

/** The totals of the matching rows, by the values of the group_by columns. */
export interface SumQuery {
  readonly where?: readonly QueryTerm[];
  readonly group_by?: readonly string[];
  /** Number columns; a cell that is no number adds nothing. */
  readonly sums?: readonly string[];
}

/**
 * One group: its values, its row count and each summed column's total, added
 * in the collection's own order exactly as `total + row[column]` does (null
 * only for a total that is no finite number). Groups come in the order of their
 * first row; without group_by there is exactly one, with an empty `group`.
 */
export interface SumGroup {
  readonly group: Row;
  readonly count: number;
  readonly sums: Readonly<Record<string, number | null>>;
}

/**
 * Totals over the visits, or over their service lines, each line beside its
 * visit's columns (a line whose visit is gone counts nowhere). A name is
 * "visit.COLUMN" or, over lines, "line.COLUMN".
 */
export interface VisitSumQuery {
  readonly of: 'visits' | 'lines';
  readonly where?: readonly QueryTerm[];
  /** Each a column, or a list of them of which a row is grouped by the first not null, answered under the names joined by "??". */
  readonly group_by?: readonly (string | readonly string[])[];
  /** Each a number column, or a list of them of which a row adds the first that holds a number. */
  readonly sums?: readonly (string | readonly string[])[];
  /** Columns whose different values each group counts. */
  readonly distinct?: readonly string[];
}

/**
 * One group of a VisitSumQuery: as a SumGroup (added in the collection's own
 * order of what is counted), with the sums and the distinct counts in the
 * order asked. Groups come in no set order: find them by their values.
 */
export interface VisitSumGroup {
  readonly group: Row;
  readonly count: number;
  readonly sums: readonly (number | null)[];
  readonly distinct: readonly number[];
}

/** The customers ranked by what a period's visits brought in: the visits the terms keep, as in a VisitSumQuery. */
export interface CustomerRankQuery {
  readonly where?: readonly QueryTerm[];
  /** Ids left out of the ranking and answered beside it, in this order. */
  readonly except?: readonly string[];
  readonly offset?: number;
  readonly limit?: number;
}

/**
 * The stored customers with a visit in the period, best first (equal ones in
 * the collection's own order), each a VisitSumGroup by "visit.customer_id"
 * summing what a visit brought in; the window the query asks for, and how
 * many there are in all. `excepted` holds the totals of the ids left out.
 */
export interface CustomerRanking {
  readonly count: number;
  readonly excepted: readonly VisitSumGroup[];
  readonly ranked: readonly VisitSumGroup[];
}

/** The cash rows of one direction: how many, and their pounds. */
export interface DirectionTotal {
  readonly direction: string;
  readonly count: number;
  /** null only for a total that is no finite number. */
  readonly amount_syp: number | null;
}

/**
 * The cash rows dated before a day, or all of them: each direction's total
 * (in ascending order of direction) and the balance, each incoming row's
 * pounds added and every other row's taken away. Every figure is what adding
 * the rows one by one in the collection's own order gives.
 */
export interface CashTotals {
  readonly directions: readonly DirectionTotal[];
  readonly balance: number | null;
}

/** One barber's completed service lines of a period, both dates included: the window `offset`, `limit` of them. */
export interface BarberStatementQuery {
  readonly barber_id: string;
  readonly from: string;
  readonly to: string;
  readonly offset?: number;
  readonly limit?: number;
}

/** A line of a barber's statement, its customer and service by id. */
export interface BarberStatementLine {
  readonly id: unknown;
  readonly date: string;
  readonly customer_id: unknown;
  readonly service_id: unknown;
  readonly billed: number;
  readonly received: number;
  readonly commission_rate: number;
  readonly commission: number;
  readonly deferred: number;
  readonly recovered: number;
}

/** How many lines the barber has in the period, their totals, and the window asked for. */
export interface BarberStatementLines {
  readonly count: number;
  readonly billed: number;
  readonly received: number;
  readonly commission: number;
  readonly deferred: number;
  readonly rows: readonly BarberStatementLine[];
}

/** The records that owe: customers' debts or the salon's payables. */
export type OwedCollection = 'debts' | 'payables';

/** Balances of every debt or payable, or of each party's with group_by, ranked and a window of them. */
export interface OwedBalanceQuery {
  readonly group_by?: string;
  /** With group_by: only the records whose party is the id of a row of this collection. */
  readonly known_in?: string;
  readonly offset?: number;
  readonly limit?: number;
}

/** What stays open in one currency other than the pound, in that currency. */
export interface OpenInCurrency {
  readonly currency: string;
  readonly amount: number;
}

/**
 * One party's records (all of them, with an empty `group`), each figure at
 * the record's own rate and added in the collection's own order: the pounds
 * recorded, paid, and still open on the open ones; `foreign` the open
 * remainders per currency, largest first (equal ones in the order met).
 */
export interface OwedBalance {
  readonly group: Row;
  readonly count: number;
  readonly total_syp: number;
  readonly paid_syp: number;
  readonly open_syp: number;
  readonly foreign: readonly OpenInCurrency[];
}

/** How many groups there are, and the window asked for: largest open pounds first, equal ones in the order of their first record. */
export interface OwedBalances {
  readonly count: number;
  readonly groups: readonly OwedBalance[];
}

export const maxInValues = 1000;
export const maxFindLimit = 10000;

export interface StorageAdapter {
  /** Creates or upgrades the schema; called once, before anything else. */
  initialize(): Promise<void>;
  getAll(collection: string): Promise<Row[]>;
  /** What getAll answers, for a caller that reads a collection once and lets it go (a backup): nothing of it stays held. */
  readAll(collection: string): Promise<Row[]>;
  /** The row, or null; for `application_settings` the setting's value text, or null. */
  getById(collection: string, id: string): Promise<Row | string | null>;
  insert(collection: string, row: Row): Promise<void>;
  update(collection: string, id: string, changes: Row): Promise<void>;
  delete(collection: string, id: string): Promise<void>;
  /** The rows whose fields equal every entry of the filter. */
  query(collection: string, filter: Row): Promise<Row[]>;
  findRows(collection: string, query: FindQuery): Promise<Row[]>;
  sumRows(collection: string, query: SumQuery): Promise<SumGroup[]>;
  /** The cash rows dated before the day, or every one for null. */
  cashTotals(before: string | null): Promise<CashTotals>;
  /** Gets what cashTotals and sumVisits read from ready ahead of their first call, without holding up the calls made meanwhile. */
  prepareKeptTotals(): Promise<void>;
  sumVisits(query: VisitSumQuery): Promise<VisitSumGroup[]>;
  rankCustomers(query: CustomerRankQuery): Promise<CustomerRanking>;
  barberStatement(query: BarberStatementQuery): Promise<BarberStatementLines>;
  owedBalances(collection: OwedCollection, query: OwedBalanceQuery): Promise<OwedBalances>;
  /** Counts for the dates from..to inclusive, compared as texts. */
  getAppointmentDateCounts(from: string, to: string): Promise<DateCounts>;
  /**
   * The steps in order as one whole: all are written, or, at the first that
   * fails, none, and the failure names its step ("step 3: …", counting from 1).
   */
  writeBatch(steps: readonly WriteStep[]): Promise<void>;
  bulkInsert(collection: string, rows: readonly Row[]): Promise<void>;
  bulkDelete(collection: string, ids: readonly string[]): Promise<void>;
  clear(collection: string): Promise<void>;
  /** Afterwards every collection holds exactly the given rows. */
  restore(data: BackupData): Promise<void>;
  loadDemoScenario(): Promise<void>;
  getSetting(key: string): Promise<string | null>;
  setSetting(key: string, value: string): Promise<void>;
}
