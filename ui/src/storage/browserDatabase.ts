/*
 * The browser's copy of the 27 collections: the IndexedDB database
 * "KaveloProDB", declared in seven versions. Each table has one index string
 * for all versions: its first field is the primary key, always taken from
 * the row and never generated; the others are secondary indexes. A version
 * only adds tables, so an upgrade creates the missing ones and converts no
 * data.
 */
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import type { Collection } from './collections.ts';
import type { Row } from './storageAdapter.ts';

export const browserDatabaseName = 'KaveloProDB';
export const browserDatabaseVersion = 7;

export interface BrowserTable {
  readonly name: Collection;
  readonly indexes: string;
  readonly firstVersion: number;
}

export const browserTables: readonly BrowserTable[] = [
  { name: 'users', indexes: 'id, username, role', firstVersion: 1 },
  { name: 'barbers', indexes: 'id, name, is_active', firstVersion: 1 },
  { name: 'service_categories', indexes: 'id, sort_order', firstVersion: 1 },
  { name: 'services', indexes: 'id, category_id, is_active', firstVersion: 1 },
  { name: 'customers', indexes: 'id, name, phone', firstVersion: 1 },
  { name: 'appointments', indexes: 'id, customer_id, barber_id, date, status', firstVersion: 1 },
  { name: 'appointment_services', indexes: 'id, appointment_id, service_id', firstVersion: 1 },
  { name: 'payments', indexes: 'id, appointment_id', firstVersion: 1 },
  { name: 'currencies', indexes: 'id, code', firstVersion: 1 },
  { name: 'exchange_rates', indexes: 'id, currency_code', firstVersion: 1 },
  { name: 'daily_closings', indexes: 'id, date', firstVersion: 1 },
  { name: 'application_settings', indexes: 'key', firstVersion: 1 },
  { name: 'expense_categories', indexes: 'id, sort_order', firstVersion: 2 },
  { name: 'expenses', indexes: 'id, category_id, date', firstVersion: 2 },
  { name: 'advances', indexes: 'id, barber_id, date', firstVersion: 2 },
  { name: 'advance_installments', indexes: 'id, advance_id, due_date', firstVersion: 2 },
  { name: 'activity_log', indexes: 'id, created_at, entity_type', firstVersion: 3 },
  { name: 'packages', indexes: 'id, is_active', firstVersion: 3 },
  { name: 'package_items', indexes: 'id, package_id, service_id', firstVersion: 3 },
  { name: 'debts', indexes: 'id, customer_id, status, date', firstVersion: 3 },
  { name: 'payables', indexes: 'id, status, date, due_date', firstVersion: 4 },
  { name: 'attendance', indexes: 'id, barber_id, date', firstVersion: 5 },
  { name: 'pay_adjustments', indexes: 'id, barber_id, date', firstVersion: 5 },
  { name: 'leaves', indexes: 'id, barber_id, from_date', firstVersion: 5 },
  { name: 'customer_photos', indexes: 'id, customer_id, sort_order', firstVersion: 6 },
  { name: 'cash_transactions', indexes: 'id, type, date, ref_type, ref_id', firstVersion: 7 },
  { name: 'partners', indexes: 'id, is_active', firstVersion: 7 },
];

export type BrowserSchema = DBSchema & {
  [C in Collection]: { key: string; value: Row; indexes: Record<string, IDBValidKey> };
};

export type BrowserDatabase = IDBPDatabase<BrowserSchema>;

/** Opens the database at `version` (the current one unless told), creating the tables it lacks. */
export function openBrowserDatabase(version = browserDatabaseVersion): Promise<BrowserDatabase> {
  return openDB<BrowserSchema>(browserDatabaseName, version, {
    upgrade(db, oldVersion) {
      for (const table of browserTables) {
        if (table.firstVersion <= oldVersion || table.firstVersion > version) continue;
        const [primaryKey, ...indexed] = table.indexes.split(',').map((field) => field.trim());
        // split() always yields at least one field.
        const store = db.createObjectStore(table.name, { keyPath: primaryKey! });
        for (const field of indexed) store.createIndex(field, field);
      }
    },
  });
}
