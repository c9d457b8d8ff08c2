/*
 * Storage inside the desktop shell: every operation is exactly one host
 * command. Rows, changes, filters, id lists and backups travel as one JSON
 * text each; answers that carry data are JSON text parsed here. Nothing is
 * cached, retried or batched, and a host failure reaches the caller as the
 * host's own text.
 */
import { assertAllowedCollection, type Collection } from './collections.ts';
import { callHostCommand, type HostArgs } from './hostBridge.ts';
import type { BackupData, DateCounts, Row, StorageAdapter } from './storageAdapter.ts';

async function send(name: string, args: HostArgs): Promise<void> {
  await callHostCommand(name, args);
}

async function fetchParsed<T>(name: string, args: HostArgs): Promise<T> {
  return JSON.parse((await callHostCommand(name, args)) as string) as T;
}

export class DesktopAdapter implements StorageAdapter {
  assertAllowed(collection: string): asserts collection is Collection {
    assertAllowedCollection(collection);
  }

  initialize(): Promise<void> {
    return send('init_db', {});
  }

  async getAll(collection: string): Promise<Row[]> {
    this.assertAllowed(collection);
    return fetchParsed('get_all', { collection });
  }

  async getById(collection: string, id: string): Promise<Row | string | null> {
    this.assertAllowed(collection);
    return fetchParsed('get_by_id', { collection, id });
  }

  async insert(collection: string, row: Row): Promise<void> {
    this.assertAllowed(collection);
    return send('insert_row', { collection, json: JSON.stringify(row) });
  }

  async update(collection: string, id: string, changes: Row): Promise<void> {
    this.assertAllowed(collection);
    return send('update_row', { collection, id, json: JSON.stringify(changes) });
  }

  async delete(collection: string, id: string): Promise<void> {
    this.assertAllowed(collection);
    return send('delete_row', { collection, id });
  }

  async query(collection: string, filter: Row): Promise<Row[]> {
    this.assertAllowed(collection);
    return fetchParsed('query_rows', { collection, filter: JSON.stringify(filter) });
  }

  getAppointmentDateCounts(from: string, to: string): Promise<DateCounts> {
    return fetchParsed('appointment_date_counts', { from, to });
  }

  async bulkInsert(collection: string, rows: readonly Row[]): Promise<void> {
    this.assertAllowed(collection);
    return send('bulk_insert', { collection, json: JSON.stringify(rows) });
  }

  async bulkDelete(collection: string, ids: readonly string[]): Promise<void> {
    this.assertAllowed(collection);
    return send('bulk_delete', { collection, json: JSON.stringify(ids) });
  }

  async clear(collection: string): Promise<void> {
    this.assertAllowed(collection);
    return send('clear_collection', { collection });
  }

  restore(data: BackupData): Promise<void> {
    return send('restore_backup', { json: JSON.stringify(data) });
  }

  loadDemoScenario(): Promise<void> {
    return send('load_demo_scenario', {});
  }

  getSetting(key: string): Promise<string | null> {
    return fetchParsed('get_setting', { key });
  }

  setSetting(key: string, value: string): Promise<void> {
    return send('set_setting', { key, value });
  }
}
