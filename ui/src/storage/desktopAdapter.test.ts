/*
 * What only the desktop storage does: the host's value mapping, its
 * conflict rules and its own failure texts, which reach the caller as the
 * very strings the host sent; and the host's findRows and sumRows, which on
 * random histories (crossing years, in pounds and in dollars, with edits and
 * deletes) answer exactly what the same query over getAll's rows gives in
 * the page, totals to the last bit.
 */
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hostLacksCommand, startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { DesktopAdapter } from './desktopAdapter.ts';
import { cashTotalsInRows, findInRows, sumInRows } from './rowQuery.ts';
import type { FindQuery, QueryTerm, QueryValue, Row, SumQuery } from './storageAdapter.ts';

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

  it('reads a collection it does not hold without keeping it, and one it holds from its replica', async () => {
    await adapter.writeBatch(['a', 'b', 'c'].map((name, k) => ({ op: 'insert', collection: 'service_categories', row: category(`k${k}`, name) })));
    await adapter.update('service_categories', 'k0', { name: 'قص' });
    await adapter.delete('service_categories', 'k1');
    const rows = [category('k0', 'قص'), category('k2', 'c')];
    const json = vi.spyOn(window.hostBridge!, 'invokeJson');
    const asked = (): string[] => json.mock.calls.splice(0).map(([name]) => name);
    expect(await adapter.readAll('service_categories')).toEqual(rows);
    expect(await adapter.readAll('service_categories')).toEqual(rows);
    expect(await adapter.getAll('service_categories')).toEqual(rows);
    // Each read went to the host: the first two kept nothing for getAll to bring up to date.
    expect(asked()).toEqual(['read_collections', 'read_collections', 'read_collections']);
    await adapter.insert('service_categories', category('k3', 'd'));
    expect(await adapter.readAll('service_categories')).toEqual([...rows, category('k3', 'd')]);
    expect(asked()).toEqual(['changes_since']);
  });

  it.skipIf(lacksDemo)('loads the demonstration data', async () => {
    await adapter.loadDemoScenario();
    expect(await adapter.getAll('barbers')).not.toEqual([]);
  });
});

const textColumns = ['date', 'type', 'direction', 'currency', 'ref_type', 'party_name', 'created_at'] as const;
const numberColumns = ['amount', 'amount_syp', 'exchange_rate'] as const;
const comparisons = ['=', '!=', '<', '<=', '>', '>='] as const;

function day(random: SeededRandom): string {
  const date = new Date(Date.UTC(2022, 11, 20) + random.below(760) * 86_400_000);
  return date.toISOString().slice(0, 10);
}

function cashRow(random: SeededRandom, n: number): Row {
  const dollars = random.next() < 0.3;
  const amount = dollars ? Math.round(random.next() * 10_000) / 100 : 500 * random.below(200);
  const date = day(random);
  return {
    id: `t${n}`,
    type: random.pick(['appointment_income', 'expense', 'advance', 'debt_collection']),
    direction: random.pick(['in', 'out']),
    amount,
    currency: dollars ? 'USD' : 'SYP',
    exchange_rate: dollars ? 13_000 : 1,
    amount_syp: dollars ? Math.round(amount * 13_000) : amount,
    party_name: random.pick([null, 'مورد المواد', 'Karim', 'زبون 😀', 'ﬀ شريك']),
    ref_type: random.pick([null, 'payment', 'debt']),
    ref_id: `r${random.below(20)}`,
    date,
    created_at: `${date}T${String(9 + random.below(10)).padStart(2, '0')}:00:00.000Z`,
  };
}

function valueFor(random: SeededRandom, rows: readonly Row[], column: string): QueryValue {
  if (random.next() < 0.05) return null;
  const value = random.pick(rows)[column];
  return value === undefined ? null : (value as QueryValue);
}

function randomTerm(random: SeededRandom, rows: readonly Row[]): QueryTerm {
  const column = random.pick<string>([...textColumns, ...numberColumns]);
  const kind = random.next();
  if (kind < 0.1) return { column, op: random.pick(['is_null', 'not_null'] as const) };
  if (kind < 0.25) {
    return { column, op: 'in', value: Array.from({ length: random.below(6) }, () => valueFor(random, rows, column)) };
  }
  return { column, op: random.pick(comparisons), value: valueFor(random, rows, column) };
}

function randomWhere(random: SeededRandom, rows: readonly Row[]): QueryTerm[] {
  return Array.from({ length: random.below(3) }, () => randomTerm(random, rows));
}

function randomFind(random: SeededRandom, rows: readonly Row[]): FindQuery {
  return {
    where: randomWhere(random, rows),
    order: Array.from({ length: random.below(3) }, () => ({
      column: random.pick<string>([...textColumns, ...numberColumns]),
      descending: random.next() < 0.5,
    })),
    ...(random.next() < 0.6 ? { limit: random.below(40) } : {}),
    ...(random.next() < 0.4 ? { offset: random.below(60) } : {}),
  };
}

function randomSum(random: SeededRandom, rows: readonly Row[]): SumQuery {
  return {
    where: randomWhere(random, rows),
    group_by: ['direction', 'type', 'currency', 'ref_type', 'date'].filter(() => random.next() < 0.3),
    sums: numberColumns.filter(() => random.next() < 0.7),
  };
}

describe('findRows, sumRows and cashTotals on the desktop', () => {
  it.each([1, 2, 3])('equal the same query over getAll in the page (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    let serial = 0;
    await adapter.bulkInsert(
      'cash_transactions',
      Array.from({ length: 250 }, () => cashRow(random, serial++)),
    );
    for (let round = 0; round < 4; round++) {
      const rows = await adapter.getAll('cash_transactions');
      for (let k = 0; k < 15; k++) {
        const find = randomFind(random, rows);
        expect(await adapter.findRows('cash_transactions', find), JSON.stringify(find)).toEqual(findInRows(rows, find));
        const sum = randomSum(random, rows);
        expect(await adapter.sumRows('cash_transactions', sum), JSON.stringify(sum)).toEqual(sumInRows(rows, sum));
        const before = random.next() < 0.2 ? null : String(valueFor(random, rows, 'date'));
        expect(await adapter.cashTotals(before), String(before)).toEqual(cashTotalsInRows(rows, before));
      }
      // Edits, deletes and new rows between the rounds.
      for (const row of rows.filter(() => random.next() < 0.1)) {
        const changes = Object.fromEntries(Object.entries(cashRow(random, serial++)).filter(([key]) => key !== 'id'));
        await adapter.update('cash_transactions', String(row.id), random.next() < 0.5 ? changes : { date: changes.date });
      }
      await adapter.bulkDelete(
        'cash_transactions',
        rows.filter(() => random.next() < 0.1).map((row) => String(row.id)),
      );
      await adapter.bulkInsert('cash_transactions', Array.from({ length: 30 }, () => cashRow(random, serial++)));
    }
  }, 60_000);

  it('sums pass over nulls, count booleans as 1 and 0, and group the first rows first', async () => {
    await adapter.insert('customers', { id: 'c1', name: 'سامر', created_at: 'x' });
    const visits = [
      ['2024-12-31', true, 2500],
      ['2025-01-01', false, null],
      ['2024-12-31', false, 7001],
      ['2025-01-01', true, null],
    ] as const;
    await adapter.bulkInsert(
      'appointments',
      visits.map(([date, walkIn, paid], k) => ({
        id: `a${k}`,
        customer_id: 'c1',
        date,
        start_time: '10:00',
        duration_minutes: 30,
        is_walk_in: walkIn,
        paid_amount_syp: paid,
        created_at: 'x',
      })),
    );
    const query: SumQuery = { group_by: ['date'], sums: ['paid_amount_syp', 'is_walk_in'] };
    const expected = [
      { group: { date: '2024-12-31' }, count: 2, sums: { paid_amount_syp: 9501, is_walk_in: 1 } },
      { group: { date: '2025-01-01' }, count: 2, sums: { paid_amount_syp: 0, is_walk_in: 1 } },
    ];
    expect(await adapter.sumRows('appointments', query)).toEqual(expected);
    expect(sumInRows(await adapter.getAll('appointments'), query)).toEqual(expected);
    expect(
      await adapter.findRows('appointments', { where: [{ column: 'is_walk_in', op: '=', value: true }] }),
    ).toMatchObject([{ id: 'a0' }, { id: 'a3' }]);
  });
});
