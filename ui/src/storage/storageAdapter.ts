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

/**
 * One write of a batch, in the words of the single-row operations: the same
 * checks, the same statement.
 */
export type WriteStep =
  | { readonly op: 'insert'; readonly collection: string; readonly row: Row }
  | { readonly op: 'update'; readonly collection: string; readonly id: string; readonly changes: Row }
  | { readonly op: 'delete'; readonly collection: string; readonly id: string };

/** Number of appointments per date (YYYY-MM-DD); dates without any are absent. */
export type DateCounts = Record<string, number>;

export interface StorageAdapter {
  /** Creates or upgrades the schema; called once, before anything else. */
  initialize(): Promise<void>;
  getAll(collection: string): Promise<Row[]>;
  /** The row, or null; for `application_settings` the setting's value text, or null. */
  getById(collection: string, id: string): Promise<Row | string | null>;
  insert(collection: string, row: Row): Promise<void>;
  update(collection: string, id: string, changes: Row): Promise<void>;
  delete(collection: string, id: string): Promise<void>;
  /** The rows whose fields equal every entry of the filter. */
  query(collection: string, filter: Row): Promise<Row[]>;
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
