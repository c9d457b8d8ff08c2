/*
 * Storage in a plain browser, outside the desktop shell: the same
 * collections in IndexedDB, with the desktop's results and refusal texts as
 * far as IndexedDB allows. Values are kept exactly as written (no 1/0 for
 * booleans, no JSON text for lists), rows come back in primary-key order,
 * and IndexedDB's own errors pass through unchanged.
 */
import type { IDBPObjectStore } from 'idb';
import {
  allowedCollections,
  assertAllowedCollection,
  assertAllowedSteps,
  stepFailureText,
  timestampedCollections,
  type Collection,
} from './collections.ts';
import { openBrowserDatabase, type BrowserDatabase, type BrowserSchema } from './browserDatabase.ts';
import { cashTotalsInRows, findInRows, sumInRows } from './rowQuery.ts';
import type { BackupData, CashTotals, DateCounts, FindQuery, Row, StorageAdapter, SumGroup, SumQuery, WriteStep } from './storageAdapter.ts';
import type { BarberStatementLines, BarberStatementQuery, CustomerRankQuery, CustomerRanking, VisitSumGroup, VisitSumQuery } from './storageAdapter.ts';
import type { OwedBalanceQuery, OwedBalances, OwedCollection } from './storageAdapter.ts';
import { barberStatementInRows, rankCustomersInRows, sumVisitsInRows } from './visitTotals.ts';
import { owedBalancesInRows } from './owedBalances.ts';

const demoOnlyOnDesktop = 'تحميل السيناريو التجريبي متاح فقط في نسخة سطح المكتب';

function now(): string {
  return new Date().toISOString();
}

/** Runs `work` inside `tx` and waits for the commit; any failure aborts the whole transaction. */
async function inTransaction<T>(
  tx: { readonly done: Promise<void>; abort(): void },
  work: () => Promise<T>,
): Promise<T> {
  const done = tx.done;
  // Awaited below; this only keeps an abort that comes first from counting as unhandled.
  done.catch(() => undefined);
  try {
    const result = await work();
    await done;
    return result;
  } catch (error) {
    try {
      tx.abort();
    } catch {
      // Already aborted by the failing request, or already finished.
    }
    throw error;
  }
}

/**
 * Starts one request per item and waits for all. A request that throws at once
 * (a row without its key) becomes a rejection like the others, so that every
 * request started before it is still awaited.
 */
function requestEach<T>(items: readonly T[], request: (item: T) => Promise<unknown>): Promise<unknown[]> {
  return Promise.all(items.map(async (item) => request(item)));
}

type WriteStore = IDBPObjectStore<BrowserSchema, Collection[], Collection, 'readwrite'>;

/** One write on its table, the same for a single write and for a step of a batch. */
async function applyStep(store: WriteStore, name: Collection, step: WriteStep): Promise<void> {
  if (step.op === 'insert') {
    await store.add(step.row);
  } else if (step.op === 'delete') {
    await store.delete(step.id);
  } else {
    const copy: Row = { ...step.changes };
    if (timestampedCollections.includes(name)) copy.updated_at = now();
    if (name === 'application_settings') {
      await store.put({ key: step.id, value: copy.value });
      return;
    }
    const existing = await store.get(step.id);
    if (existing === undefined) return;
    for (const [key, by] of Object.entries(step.increments ?? {})) {
      if (typeof by !== 'number') throw new Error(`Expected a number to add: ${key}`);
      if (key in step.changes) throw new Error(`Both set and added to: ${key}`);
      const held = existing[key];
      copy[key] = (typeof held === 'number' ? held : 0) + by;
    }
    await store.put({ ...existing, ...copy });
  }
}

/** A batch's failure: the step's place before the store's own text, its name kept. */
function stepFailure(index: number, error: unknown): Error {
  const failure = new Error(stepFailureText(index, String(error)), { cause: error });
  if (error instanceof Error) failure.name = error.name;
  return failure;
}

export class IndexedDbAdapter implements StorageAdapter {
  private opening: Promise<BrowserDatabase> | undefined;

  /** The open database; an operation that comes before `initialize` opens it too. */
  get db(): Promise<BrowserDatabase> {
    this.opening ??= openBrowserDatabase();
    return this.opening;
  }

  private async getTable(collection: string): Promise<[BrowserDatabase, Collection]> {
    assertAllowedCollection(collection);
    return [await this.db, collection];
  }

  async initialize(): Promise<void> {
    await this.db;
  }

  async getAll(collection: string): Promise<Row[]> {
    const [db, name] = await this.getTable(collection);
    return db.getAll(name);
  }

  readAll(collection: string): Promise<Row[]> {
    return this.getAll(collection);
  }

  async getById(collection: string, id: string): Promise<Row | string | null> {
    const [db, name] = await this.getTable(collection);
    if (name === 'application_settings') return this.settingValue(db, id);
    return (await db.get(name, id)) ?? null;
  }

  async insert(collection: string, row: Row): Promise<void> {
    assertAllowedCollection(collection);
    await this.write([{ op: 'insert', collection, row }], (_, error) => error);
  }

  async update(collection: string, id: string, changes: Row): Promise<void> {
    assertAllowedCollection(collection);
    await this.write([{ op: 'update', collection, id, changes }], (_, error) => error);
  }

  async delete(collection: string, id: string): Promise<void> {
    assertAllowedCollection(collection);
    await this.write([{ op: 'delete', collection, id }], (_, error) => error);
  }

  /** One transaction over the tables the steps touch: all are written or none. */
  async writeBatch(steps: readonly WriteStep[]): Promise<void> {
    assertAllowedSteps(steps);
    await this.write(steps, stepFailure);
  }

  /** The steps in order in one transaction; the collections have passed the list. */
  private async write(steps: readonly WriteStep[], failure: (index: number, error: unknown) => unknown): Promise<void> {
    if (steps.length === 0) return;
    const names = steps.map((step) => step.collection as Collection);
    const db = await this.db;
    const tx = db.transaction([...new Set(names)], 'readwrite');
    await inTransaction(tx, async () => {
      for (const [index, step] of steps.entries()) {
        const name = names[index] as Collection;
        try {
          await applyStep(tx.objectStore(name), name, step);
        } catch (error) {
          throw failure(index, error);
        }
      }
    });
  }

  async query(collection: string, filter: Row): Promise<Row[]> {
    const [db, name] = await this.getTable(collection);
    const wanted = Object.entries(filter);
    const rows = await db.getAll(name);
    return rows.filter((row) => wanted.every(([field, value]) => row[field] === value));
  }

  async findRows(collection: string, query: FindQuery): Promise<Row[]> {
    const [db, name] = await this.getTable(collection);
    return findInRows(await db.getAll(name), query);
  }

  async sumRows(collection: string, query: SumQuery): Promise<SumGroup[]> {
    const [db, name] = await this.getTable(collection);
    return sumInRows(await db.getAll(name), query);
  }

  async sumVisits(query: VisitSumQuery): Promise<VisitSumGroup[]> {
    const db = await this.db;
    const [visits, lines] = await Promise.all([db.getAll('appointments'), query.of === 'lines' ? db.getAll('appointment_services') : []]);
    return sumVisitsInRows(visits, lines, query);
  }

  async rankCustomers(query: CustomerRankQuery): Promise<CustomerRanking> {
    const db = await this.db;
    const [customers, visits] = await Promise.all([db.getAll('customers'), db.getAll('appointments')]);
    return rankCustomersInRows(customers, visits, query);
  }

  async barberStatement(query: BarberStatementQuery): Promise<BarberStatementLines> {
    const db = await this.db;
    const [visits, lines, debts] = await Promise.all([db.getAll('appointments'), db.getAll('appointment_services'), db.getAll('debts')]);
    return barberStatementInRows(visits, lines, debts, query);
  }

  async owedBalances(collection: OwedCollection, query: OwedBalanceQuery): Promise<OwedBalances> {
    const [db, name] = await this.getTable(collection);
    const known = query.known_in === undefined ? undefined : (await this.getTable(query.known_in))[1];
    const [records, knownRows] = await Promise.all([db.getAll(name), known === undefined ? undefined : db.getAll(known)]);
    return owedBalancesInRows(records, query, knownRows);
  }

  /** The browser adds its totals from the rows at each call: nothing is kept to get ready. */
  async prepareKeptTotals(): Promise<void> {}

  async cashTotals(before: string | null): Promise<CashTotals> {
    const [db, name] = await this.getTable('cash_transactions');
    return cashTotalsInRows(await db.getAll(name), before);
  }

  async getAppointmentDateCounts(from: string, to: string): Promise<DateCounts> {
    const rows = await (await this.db).getAll('appointments');
    const counts = new Map<string, number>();
    for (const { date } of rows) {
      if (typeof date === 'string' && from <= date && date <= to) {
        counts.set(date, (counts.get(date) ?? 0) + 1);
      }
    }
    // Dates in ascending order, as the host answers them.
    return Object.fromEntries([...counts].sort(([a], [b]) => (a < b ? -1 : 1)));
  }

  async bulkInsert(collection: string, rows: readonly Row[]): Promise<void> {
    const [db, name] = await this.getTable(collection);
    const tx = db.transaction(name, 'readwrite');
    await inTransaction(tx, () => requestEach(rows, (row) => tx.store.add(row)));
  }

  async bulkDelete(collection: string, ids: readonly string[]): Promise<void> {
    const [db, name] = await this.getTable(collection);
    const tx = db.transaction(name, 'readwrite');
    await inTransaction(tx, () => requestEach(ids, (id) => tx.store.delete(id)));
  }

  async clear(collection: string): Promise<void> {
    const [db, name] = await this.getTable(collection);
    await db.clear(name);
  }

  async restore(data: BackupData): Promise<void> {
    const db = await this.db;
    // One transaction over every table: no other write interleaves, and a failure keeps all old rows.
    const tx = db.transaction([...allowedCollections], 'readwrite');
    await inTransaction(tx, async () => {
      for (const name of allowedCollections) {
        const store = tx.objectStore(name);
        await store.clear();
        const rows = data[name];
        if (Array.isArray(rows) && rows.length > 0) {
          await requestEach(rows, (row) => store.add(row));
        }
      }
    });
  }

  async loadDemoScenario(): Promise<void> {
    throw new Error(demoOnlyOnDesktop);
  }

  async getSetting(key: string): Promise<string | null> {
    return this.settingValue(await this.db, key);
  }

  async setSetting(key: string, value: string): Promise<void> {
    await (await this.db).put('application_settings', { key, value, updated_at: now() });
  }

  private async settingValue(db: BrowserDatabase, key: string): Promise<string | null> {
    const row = await db.get('application_settings', key);
    return row === undefined ? null : (row.value as string);
  }
}
