/*
 * What both storage implementations promise alike, run against the real host
 * (through the command runner) and against IndexedDB.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hostLacksCommand, startHostRunner } from '../testing/hostRunner.ts';
import { DesktopAdapter } from './desktopAdapter.ts';
import { IndexedDbAdapter } from './indexedDbAdapter.ts';
import type { QueryTerm, Row, StorageAdapter } from './storageAdapter.ts';

interface Subject {
  readonly adapter: StorageAdapter;
  /** Host commands sent so far (none for the browser store). */
  readonly hostCalls: () => readonly string[];
  close(): Promise<void>;
}

async function desktopSubject(): Promise<Subject> {
  const host = await startHostRunner();
  const uninstall = host.installAsBridge();
  const invoke = vi.spyOn(window.hostBridge!, 'invoke');
  const adapter = new DesktopAdapter();
  await adapter.initialize();
  return {
    adapter,
    hostCalls: () => invoke.mock.calls.map(([name]) => name),
    async close() {
      uninstall();
      await host.close();
    },
  };
}

async function browserSubject(): Promise<Subject> {
  globalThis.indexedDB = new IDBFactory();
  const adapter = new IndexedDbAdapter();
  await adapter.initialize();
  return { adapter, hostCalls: () => [], close: async () => undefined };
}

const subjects = [
  { kind: 'desktop', start: desktopSubject, lacksRestore: await hostLacksCommand('restore_backup') },
  { kind: 'browser', start: browserSubject, lacksRestore: false },
];

const stamp = '2024-03-01T10:00:00.000Z';
const category = (id: string, name: string, sort_order: number): Row => ({
  id,
  name,
  sort_order,
  created_at: stamp,
});
const customer: Row = { id: 'c1', name: 'سامر', created_at: stamp };
const appointment = (id: string, date: string, status = 'booked'): Row => ({
  id,
  customer_id: 'c1',
  date,
  start_time: '10:00',
  duration_minutes: 30,
  status,
  created_at: stamp,
});

describe.each(subjects)('$kind storage', ({ start, lacksRestore }) => {
  let subject: Subject;
  let adapter: StorageAdapter;
  beforeEach(async () => {
    subject = await start();
    adapter = subject.adapter;
  });
  afterEach(() => subject.close());

  const collectionCalls: [string, (a: StorageAdapter, name: string) => Promise<unknown>][] = [
    ['getAll', (a, name) => a.getAll(name)],
    ['readAll', (a, name) => a.readAll(name)],
    ['getById', (a, name) => a.getById(name, 'x')],
    ['insert', (a, name) => a.insert(name, { id: 'x' })],
    ['update', (a, name) => a.update(name, 'x', { name: 'y' })],
    ['delete', (a, name) => a.delete(name, 'x')],
    ['query', (a, name) => a.query(name, {})],
    ['findRows', (a, name) => a.findRows(name, {})],
    ['sumRows', (a, name) => a.sumRows(name, {})],
    ['bulkInsert', (a, name) => a.bulkInsert(name, [{ id: 'x' }])],
    ['bulkDelete', (a, name) => a.bulkDelete(name, ['x'])],
    ['clear', (a, name) => a.clear(name)],
  ];
  const refusedNames = ['Users', 'sqlite_master', 'users ', ''];

  it.each(collectionCalls)('%s refuses a collection outside the list before anything is sent', async (_, call) => {
    const before = subject.hostCalls().length;
    for (const name of refusedNames) {
      await expect(call(adapter, name)).rejects.toEqual(new Error('Collection not allowed: ' + name));
    }
    expect(subject.hostCalls().slice(before)).toEqual([]);
  });

  it('writeBatch refuses a step outside the list before anything is sent', async () => {
    const before = subject.hostCalls().length;
    const steps = [
      { op: 'insert', collection: 'service_categories', row: category('k1', 'a', 1) },
      { op: 'delete', collection: 'Users', id: 'x' },
    ] as const;
    await expect(adapter.writeBatch(steps)).rejects.toEqual(new Error('step 2: Collection not allowed: Users'));
    expect(subject.hostCalls().slice(before)).toEqual([]);
    expect(await adapter.getAll('service_categories')).toEqual([]);
  });

  it('writes a batch in order as one whole, over several collections', async () => {
    await adapter.writeBatch([]);
    await adapter.writeBatch([
      { op: 'insert', collection: 'service_categories', row: category('k1', 'a', 1) },
      { op: 'insert', collection: 'service_categories', row: category('k2', 'b', 2) },
      { op: 'update', collection: 'service_categories', id: 'k1', changes: { name: 'قص' } },
      { op: 'delete', collection: 'service_categories', id: 'k2' },
      { op: 'insert', collection: 'customers', row: customer },
      { op: 'delete', collection: 'customers', id: 'missing' },
    ]);
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'قص', 1)]);
    expect(await adapter.getById('customers', 'c1')).toMatchObject(customer);
  });

  it('moves the counters of an update from what the row holds when the batch runs', async () => {
    await adapter.insert('customers', { ...customer, visit_count: 2, total_paid: 100 });
    await adapter.writeBatch([
      { op: 'update', collection: 'customers', id: 'c1', changes: { last_visit: '2024-05-06' }, increments: { visit_count: 1, total_paid: 1000 } },
      { op: 'update', collection: 'customers', id: 'c1', changes: {}, increments: { visit_count: 1, total_paid: -50 } },
      { op: 'update', collection: 'customers', id: 'missing', changes: {}, increments: { visit_count: 1 } },
    ]);
    const moved = { visit_count: 4, total_paid: 1050, last_visit: '2024-05-06' };
    expect(await adapter.getById('customers', 'c1')).toMatchObject(moved);
    const refusal = await adapter
      .writeBatch([{ op: 'update', collection: 'customers', id: 'c1', changes: { visit_count: 0 }, increments: { visit_count: 1 } }])
      .then(
        () => 'written',
        (error: unknown) => (error instanceof Error ? error.message : String(error)),
      );
    expect(refusal).toMatch(/^step 1: .*Both set and added to: visit_count$/);
    expect(await adapter.getById('customers', 'c1')).toMatchObject(moved);
  });

  it('a batch whose middle step fails writes nothing and names that step', async () => {
    await adapter.insert('service_categories', category('k1', 'a', 1));
    const failure = await adapter
      .writeBatch([
        { op: 'insert', collection: 'customers', row: customer },
        { op: 'insert', collection: 'service_categories', row: category('k1', 'again', 2) },
        { op: 'update', collection: 'service_categories', id: 'k1', changes: { name: 'b' } },
      ])
      .then(
        () => 'written',
        (error: unknown) => (error instanceof Error ? error.message : String(error)),
      );
    expect(failure).toMatch(/^step 2: /);
    expect(await adapter.getAll('customers')).not.toContainEqual(expect.objectContaining({ id: 'c1' }));
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'a', 1)]);
  });

  it('finds a page of rows by period and sums them by group', async () => {
    await adapter.insert('customers', customer);
    const dates = ['2024-12-30', '2025-01-02', '2024-12-31', '2025-01-01', '2025-01-05'];
    await adapter.bulkInsert(
      'appointments',
      dates.map((date, k) => ({ ...appointment(`a${k}`, date, k % 2 ? 'completed' : 'booked'), final_amount: 1000 * k })),
    );
    const newYear: QueryTerm[] = [
      { column: 'date', op: '>=', value: '2024-12-31' },
      { column: 'date', op: '<=', value: '2025-01-02' },
    ];
    const found = await adapter.findRows('appointments', {
      where: newYear,
      order: [{ column: 'date', descending: true }],
      limit: 2,
    });
    expect(found.map((row) => row.id)).toEqual(['a1', 'a3']);
    expect(await adapter.sumRows('appointments', { where: newYear, group_by: ['status'], sums: ['final_amount'] })).toEqual([
      { group: { status: 'completed' }, count: 2, sums: { final_amount: 4000 } },
      { group: { status: 'booked' }, count: 1, sums: { final_amount: 2000 } },
    ]);
  });

  it('inserts, reads by id and lists rows', async () => {
    const rows = [category('k1', 'قص', 1), category('k2', 'حلاقة', 2)];
    expect(await adapter.getAll('service_categories')).toEqual([]);
    for (const row of rows) await adapter.insert('service_categories', row);
    expect(await adapter.getAll('service_categories')).toEqual(rows);
    expect(await adapter.getById('service_categories', 'k2')).toEqual(rows[1]);
    expect(await adapter.getById('service_categories', 'missing')).toBeNull();
  });

  it('updates only the fields given, and an unknown id changes nothing', async () => {
    await adapter.insert('service_categories', category('k1', 'قص', 1));
    await adapter.update('service_categories', 'k1', { name: 'قص شعر' });
    await adapter.update('service_categories', 'missing', { name: 'لا شيء' });
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'قص شعر', 1)]);
  });

  it('deletes one row, and deleting an unknown id is no error', async () => {
    await adapter.bulkInsert('service_categories', [category('k1', 'a', 1), category('k2', 'b', 2)]);
    await adapter.delete('service_categories', 'k1');
    await adapter.delete('service_categories', 'missing');
    expect(await adapter.readAll('service_categories')).toEqual([category('k2', 'b', 2)]);
    expect(await adapter.getAll('service_categories')).toEqual([category('k2', 'b', 2)]);
  });

  it.each([
    ['two fields', { sort_order: 2, name: 'b' }, ['k2']],
    ['no match', { sort_order: 2, name: 'a' }, []],
    ['an empty filter', {}, ['k1', 'k2', 'k3']],
  ])('queries with %s', async (_, filter: Row, ids: string[]) => {
    await adapter.bulkInsert('service_categories', [
      category('k1', 'a', 1),
      category('k2', 'b', 2),
      category('k3', 'c', 2),
    ]);
    const found = await adapter.query('service_categories', filter);
    expect(found.map((row) => row.id)).toEqual(ids);
  });

  it('bulk deletes, passing over unknown and repeated ids, and clears', async () => {
    const rows = ['k1', 'k2', 'k3', 'k4'].map((id, i) => category(id, id, i));
    await adapter.bulkInsert('service_categories', rows);
    await adapter.bulkInsert('service_categories', []);
    await adapter.bulkDelete('service_categories', ['k1', 'missing', 'k3', 'k3']);
    await adapter.bulkDelete('service_categories', []);
    expect(await adapter.getAll('service_categories')).toEqual([rows[1], rows[3]]);
    await adapter.clear('service_categories');
    expect(await adapter.getAll('service_categories')).toEqual([]);
  });

  it.each([
    ['a month', '2024-03-01', '2024-03-31', { '2024-03-01': 1, '2024-03-05': 2, '2024-03-31': 1 }],
    ['one day', '2024-03-05', '2024-03-05', { '2024-03-05': 2 }],
    ['a reversed range', '2024-03-31', '2024-03-01', {}],
  ])('counts appointments per date over %s, every status, dates ascending', async (_, from, to, counts) => {
    await adapter.insert('customers', customer);
    await adapter.bulkInsert('appointments', [
      appointment('a1', '2024-03-05'),
      appointment('a2', '2024-03-31'),
      appointment('a3', '2024-03-05', 'cancelled'),
      appointment('a4', '2024-02-29'),
      appointment('a5', '2024-03-01', 'no_show'),
    ]);
    const answer = await adapter.getAppointmentDateCounts(from, to);
    expect(answer).toEqual(counts);
    expect(Object.keys(answer)).toEqual(Object.keys(counts));
  });

  it('keeps settings by exact key, and reads them by id alike', async () => {
    const tricky = 'سطر "أول"\\\nسطر ثانٍ\t';
    expect(await adapter.getSetting('salon_name')).toBeNull();
    await adapter.setSetting('salon_name', 'old');
    await adapter.setSetting('salon_name', tricky);
    await adapter.setSetting('Salon_Name', '');
    expect(await adapter.getSetting('salon_name')).toBe(tricky);
    expect(await adapter.getSetting('Salon_Name')).toBe('');
    expect(await adapter.getById('application_settings', 'salon_name')).toBe(tricky);
    expect(await adapter.getById('application_settings', 'Salon_Name')).toBe('');
    expect(await adapter.getById('application_settings', 'absent')).toBeNull();
  });

  it.skipIf(lacksRestore)('restores exactly the given rows into every collection', async () => {
    await adapter.bulkInsert('expense_categories', [category('e1', 'إيجار', 1)]);
    await adapter.insert('partners', { id: 'p1', name: 'شريك', created_at: stamp });
    const rows = [category('k1', 'قص', 1)];
    await adapter.restore({ service_categories: rows, not_a_collection: [{ id: 'z' }] });
    expect(await adapter.getAll('service_categories')).toEqual(rows);
    expect(await adapter.getAll('expense_categories')).toEqual([]);
    expect(await adapter.getAll('partners')).toEqual([]);
  });
});
