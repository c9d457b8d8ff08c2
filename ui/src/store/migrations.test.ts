import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { hashPin } from '../users/pin.ts';
import { cashLedgerMarker, migrateLegacyPins, recomputeCashLedgerClosings } from './migrations.ts';
import { stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

const closing = (id: string, date: string, cashActual: number): Row => ({
  id,
  date,
  cash_actual: cashActual,
  cash_expected: 12345,
  difference: 12345,
  created_at: stamp,
});

const cashRow = (id: string, date: string, direction: 'in' | 'out', amount: number, extra: Row = {}): Row => ({
  id,
  type: direction === 'in' ? 'opening_cash' : 'expense_payment',
  direction,
  amount,
  amount_syp: amount,
  date,
  created_at: stamp,
  ...extra,
});

describe('migrateLegacyPins', () => {
  it('hashes plain PINs and leaves hashes and empty values alone', async () => {
    const { adapter } = host;
    await adapter.initialize();
    const upperHash = hashPin('4444').toUpperCase();
    const cases: [string, string][] = [
      ['1234', hashPin('1234')],
      ['', ''],
      [hashPin('5678'), hashPin('5678')],
      // Upper-case hex is no hash of ours: a plain PIN like any other text.
      [upperHash, hashPin(upperHash)],
    ];
    for (const [i, [stored]] of cases.entries()) {
      await adapter.insert('users', { id: `u${i}`, username: `u${i}`, display_name: `u${i}`, pin_hash: stored, created_at: stamp });
    }
    await migrateLegacyPins(adapter);
    expect((await adapter.getAll('users')).map((row) => row.pin_hash)).toEqual(cases.map(([, after]) => after));
  });
});

describe('recomputeCashLedgerClosings', () => {
  it('rebuilds the closings in date order, each against the cash counted at the one before', async () => {
    const { adapter } = host;
    await adapter.initialize();
    // Inserted out of date order; the stale adjustment row goes.
    await adapter.insert('daily_closings', closing('c3', '2024-03-03', 700));
    await adapter.insert('daily_closings', closing('c1', '2024-03-01', 900));
    await adapter.insert('daily_closings', closing('c2', '2024-03-02', 0));
    await adapter.bulkInsert('cash_transactions', [
      cashRow('open', '2024-03-01', 'in', 1000),
      cashRow('rent', '2024-03-03', 'out', 300),
      cashRow('later', '2024-03-09', 'in', 5000),
      cashRow('stale', '2024-03-01', 'in', 77, { type: 'other_in', ref_type: 'closing', ref_id: 'c1' }),
    ]);

    await recomputeCashLedgerClosings(adapter);

    const closings = new Map((await adapter.getAll('daily_closings')).map((row) => [row.id, row]));
    expect(['c1', 'c2', 'c3'].map((id) => [closings.get(id)?.cash_expected, closings.get(id)?.difference])).toEqual([
      [1000, -100],
      // The shortfall of the first day counts; no row for a day counted at 0.
      [900, -900],
      [600, 100],
    ]);
    const adjustments = (await adapter.getAll('cash_transactions')).filter((row) => row.ref_type === 'closing');
    expect(adjustments).toEqual([
      expect.objectContaining({
        type: 'other_out',
        direction: 'out',
        amount: 100,
        amount_syp: 100,
        currency: 'SYP',
        exchange_rate: 1,
        ref_id: 'c1',
        date: '2024-03-01',
        notes: 'عجز جرد الصندوق عند إغلاق 2024-03-01',
        party_name: null,
        created_by: null,
      }),
      expect.objectContaining({
        type: 'other_in',
        direction: 'in',
        amount: 100,
        ref_id: 'c3',
        date: '2024-03-03',
        notes: 'زيادة جرد الصندوق عند إغلاق 2024-03-03',
      }),
    ]);
    expect(await adapter.getSetting(cashLedgerMarker)).toBe('1');
  });

  it.each<[string, string | null, Row[]]>([
    ['with the marker present touches nothing', '1', [closing('c1', '2024-03-01', 500)]],
    ['without closings only writes the marker', null, []],
  ])('%s', async (_, marker, closings) => {
    const { adapter } = host;
    await adapter.initialize();
    if (marker !== null) await adapter.setSetting(cashLedgerMarker, marker);
    for (const row of closings) await adapter.insert('daily_closings', row);
    const stale = cashRow('stale', '2024-03-01', 'in', 77, { ref_type: 'closing', ref_id: 'gone' });
    await adapter.insert('cash_transactions', stale);

    await recomputeCashLedgerClosings(adapter);

    expect(await adapter.getAll('daily_closings')).toEqual(
      closings.map((row) => expect.objectContaining({ cash_expected: row.cash_expected, difference: row.difference })),
    );
    expect((await adapter.getAll('cash_transactions')).map((row) => row.id)).toEqual(['stale']);
    expect(await adapter.getSetting(cashLedgerMarker)).toBe('1');
  });
});
