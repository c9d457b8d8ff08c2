/*
 * What only the browser storage does: values kept as written, its own time
 * stamps, strict query equality, all-or-nothing bulk writes and restore,
 * and the schema's upgrade from an older version.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { beforeEach, describe, expect, it } from 'vitest';
import { browserDatabaseName, openBrowserDatabase } from './browserDatabase.ts';
import { allowedCollections } from './collections.ts';
import { IndexedDbAdapter } from './indexedDbAdapter.ts';
import type { Row } from './storageAdapter.ts';

const isoStamp = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;
const stamp = '2024-03-01T10:00:00.000Z';
const category = (id: string): Row => ({ id, name: id, sort_order: 0, created_at: stamp });

let adapter: IndexedDbAdapter;
beforeEach(async () => {
  globalThis.indexedDB = new IDBFactory();
  adapter = new IndexedDbAdapter();
  await adapter.initialize();
});

async function everyTable(): Promise<Record<string, Row[]>> {
  const db = await adapter.db;
  const tables = await Promise.all(allowedCollections.map((name) => db.getAll(name)));
  return Object.fromEntries(allowedCollections.map((name, i) => [name, tables[i] ?? []]));
}

describe('IndexedDbAdapter', () => {
  it('keeps values exactly as written and matches a query strictly, type included', async () => {
    const photo = { id: 'p1', customer_id: 'c1', data: 'x', is_primary: true, tags: ['a'], created_at: stamp };
    await adapter.insert('customer_photos', photo);
    expect(await adapter.getById('customer_photos', 'p1')).toEqual(photo);
    expect(await adapter.query('customer_photos', { is_primary: 1 })).toEqual([]);
    expect(await adapter.query('customer_photos', { is_primary: true })).toEqual([photo]);
  });

  it.each([
    ['customers', true],
    ['barbers', true],
    ['users', false],
    ['partners', false],
  ])('an update of %s stamps updated_at afresh: %s', async (collection, stamped) => {
    await adapter.insert(collection, { id: 'r1', name: 'old', updated_at: 'before' });
    const since = new Date().toISOString();
    await adapter.update(collection, 'r1', { name: 'new', updated_at: 'given' });
    const row = (await adapter.getById(collection, 'r1')) as Row;
    expect(row.name).toBe('new');
    if (stamped) {
      expect(row.updated_at).toMatch(isoStamp);
      expect(String(row.updated_at) >= since).toBe(true);
    } else {
      expect(row.updated_at).toBe('given');
    }
  });

  it('writes settings: setSetting with a time stamp, update with key and value only', async () => {
    await adapter.setSetting('a', '1');
    await adapter.update('application_settings', 'b', { value: '2', updated_at: 'dropped' });
    const db = await adapter.db;
    expect(await db.get('application_settings', 'a')).toEqual({ key: 'a', value: '1', updated_at: expect.stringMatching(isoStamp) });
    expect(await db.get('application_settings', 'b')).toEqual({ key: 'b', value: '2' });
  });

  it.each<[string, (a: IndexedDbAdapter) => Promise<unknown>, string]>([
    ['insert of a stored id', (a) => a.insert('service_categories', category('k1')), 'ConstraintError'],
    ['bulk insert with a stored id', (a) => a.bulkInsert('service_categories', [category('k2'), category('k1')]), 'ConstraintError'],
    ['bulk insert of a row without its key', (a) => a.bulkInsert('service_categories', [category('k2'), { name: 'x' }]), 'DataError'],
    [
      'restore with a duplicate in a later collection',
      (a) => a.restore({ users: [{ id: 'u2' }], partners: [{ id: 'p1' }, { id: 'p1' }] }),
      'ConstraintError',
    ],
  ])('%s fails with the store error and changes nothing', async (_, call, errorName) => {
    await adapter.insert('service_categories', category('k1'));
    await adapter.insert('users', { id: 'u1', username: 'owner' });
    const before = await everyTable();
    await expect(call(adapter)).rejects.toHaveProperty('name', errorName);
    expect(await everyTable()).toEqual(before);
  });

  it('refuses the demonstration data outside the desktop and changes nothing', async () => {
    await adapter.insert('service_categories', category('k1'));
    const before = await everyTable();
    await expect(adapter.loadDemoScenario()).rejects.toEqual(
      new Error('تحميل السيناريو التجريبي متاح فقط في نسخة سطح المكتب'),
    );
    expect(await everyTable()).toEqual(before);
  });

  it.each(['users', 'application_settings'])('clears %s, which only the host refuses', async (collection) => {
    await adapter.insert('users', { id: 'u1', username: 'owner' });
    await adapter.setSetting('a', '1');
    await adapter.clear(collection);
    expect(await adapter.getAll(collection)).toEqual([]);
  });

  it('gives rows in primary-key order', async () => {
    await adapter.bulkInsert('service_categories', [category('k3'), category('k1'), category('k2')]);
    expect((await adapter.getAll('service_categories')).map((row) => row.id)).toEqual(['k1', 'k2', 'k3']);
  });

  it('upgrades a first-version database to the current one and keeps its rows', async () => {
    globalThis.indexedDB = new IDBFactory();
    const first = await openBrowserDatabase(1);
    await first.put('users', { id: 'u1', username: 'owner' });
    first.close();

    const upgraded = new IndexedDbAdapter();
    await upgraded.initialize();
    const db = await upgraded.db;
    expect(db.version).toBe(7);
    expect([...db.objectStoreNames].sort()).toEqual([...allowedCollections].sort());
    expect(await upgraded.getAll('users')).toEqual([{ id: 'u1', username: 'owner' }]);
    await upgraded.insert('partners', { id: 'p1' });
    expect(await upgraded.getById('partners', 'p1')).toEqual({ id: 'p1' });
    const raw = await openDB(browserDatabaseName);
    expect([...raw.transaction('cash_transactions').store.indexNames].sort()).toEqual(['date', 'ref_id', 'ref_type', 'type']);
    raw.close();
  });
});
