/*
 * What only the desktop storage does: the host's value mapping, its
 * conflict rules and its own failure texts, which reach the caller as the
 * very strings the host sent.
 */
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hostLacksCommand, startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { DesktopAdapter } from './desktopAdapter.ts';
import type { Row } from './storageAdapter.ts';

const stamp = '2024-03-01T10:00:00.000Z';
const category = (id: string, name: string): Row => ({ id, name, sort_order: 0, created_at: stamp });

const lacksDemo = await hostLacksCommand('load_demo_scenario');

let host: HostRunner;
let uninstall: () => void;
let adapter: DesktopAdapter;
beforeEach(async () => {
  host = await startHostRunner();
  uninstall = host.installAsBridge();
  adapter = new DesktopAdapter();
  await adapter.initialize();
});
afterEach(async () => {
  uninstall();
  await host.close();
});

describe('DesktopAdapter', () => {
  it('answers booleans as 1/0, lists as JSON text and whole REAL values as numbers', async () => {
    await adapter.insert('barbers', {
      id: 'b1',
      name: 'خالد',
      is_active: true,
      work_days: ['sat', 'sun'],
      commission_rate: 25,
      created_at: stamp,
    });
    const [row] = await adapter.query('barbers', { is_active: true });
    expect(row).toMatchObject({ id: 'b1', is_active: 1, work_days: '["sat","sun"]', commission_rate: 25 });
    expect(await adapter.getById('barbers', 'b1')).toEqual(row);
  });

  it('bulk insert passes over a row whose id is stored and writes the others', async () => {
    await adapter.insert('service_categories', category('k1', 'old'));
    await adapter.bulkInsert('service_categories', [category('k1', 'new'), category('k2', 'b')]);
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'old'), category('k2', 'b')]);
  });

  it.each<[string, (a: DesktopAdapter) => Promise<unknown>, string]>([
    [
      'a duplicate id',
      (a) => a.insert('service_categories', category('k1', 'again')),
      'UNIQUE constraint failed: service_categories.id',
    ],
    ['a filter key that names no column', (a) => a.query('service_categories', { nope: 1 }), 'no such column: nope'],
    [
      'a customer whom an appointment names',
      async (a) => {
        await a.insert('customers', { id: 'c1', name: 'سامر', created_at: stamp });
        await a.insert('appointments', {
          id: 'a1',
          customer_id: 'c1',
          date: '2024-03-01',
          start_time: '10:00',
          duration_minutes: 30,
          created_at: stamp,
        });
        return a.bulkDelete('customers', ['c1']);
      },
      'FOREIGN KEY constraint failed',
    ],
    [
      'a batch whose second step repeats an id',
      (a) =>
        a.writeBatch([
          { op: 'insert', collection: 'service_categories', row: category('k2', 'b') },
          { op: 'insert', collection: 'service_categories', row: category('k1', 'again') },
          { op: 'delete', collection: 'service_categories', id: 'k1' },
        ]),
      'step 2: UNIQUE constraint failed: service_categories.id',
    ],
    ...(['users', 'application_settings'] as const).map((name): [string, (a: DesktopAdapter) => Promise<unknown>, string] => [
      `clearing ${name}`,
      (a) => a.clear(name),
      'لا يمكن تفريغ هذه المجموعة جماعياً لأنها تحمل الحسابات. استخدم تصفير بيانات العمل بدلاً من ذلك.',
    ]),
  ])('fails on %s with the host text unchanged', async (_, call, text) => {
    await adapter.insert('service_categories', category('k1', 'a'));
    await adapter.setSetting('kept', 'yes');
    await expect(call(adapter)).rejects.toBe(text);
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'a')]);
    expect(await adapter.getSetting('kept')).toBe('yes');
  });

  it('sends a batch as one write_batch, and the collections it holds follow it', async () => {
    await adapter.insert('service_categories', category('k1', 'a'));
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'a')]);
    const invoke = vi.spyOn(window.hostBridge!, 'invoke');
    await adapter.writeBatch([
      { op: 'insert', collection: 'service_categories', row: category('k2', 'b') },
      { op: 'update', collection: 'service_categories', id: 'k1', changes: { name: 'قص' } },
    ]);
    expect(invoke.mock.calls.map(([name]) => name)).toEqual(['write_batch']);
    expect(await adapter.getAll('service_categories')).toEqual([category('k1', 'قص'), category('k2', 'b')]);
  });

  it.skipIf(lacksDemo)('loads the demonstration data', async () => {
    await adapter.loadDemoScenario();
    expect(await adapter.getAll('barbers')).not.toEqual([]);
  });
});
