import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { dayFigures, isClosingStale, type LedgerRow } from './closing.ts';
import { cashDayOf } from './ledger.ts';

const day = '2024-03-10';

describe('dayFigures', () => {
  const appointments: Row[] = [
    { id: 'a1', date: day, status: 'completed', paid_amount_syp: 5000, final_amount: 6000 },
    { id: 'a2', date: day, status: 'completed', final_amount: 3000 },
    { id: 'a3', date: day, status: 'booked' },
    { id: 'a4', date: day, status: 'in_progress' },
    { id: 'a5', date: day, status: 'arrived' },
    { id: 'a6', date: day, status: 'cancelled' },
    { id: 'other', date: '2024-03-11', status: 'booked' },
  ];
  const lines: Row[] = [
    { appointment_id: 'a1', commission_amount: 1500 },
    { appointment_id: 'a2', commission_amount: 900 },
    { appointment_id: 'a4', commission_amount: 700 },
  ];
  const cash: LedgerRow[] = [
    { id: 'earlier', date: '2024-03-09', direction: 'in', amount_syp: 10_000, created_at: '2024-03-09T10:00:00Z' },
    { id: 'short9', date: '2024-03-09', direction: 'out', amount_syp: 500, ref_type: 'closing', created_at: '2024-03-09T20:00:00Z' },
    { id: 'late', date: day, direction: 'out', amount_syp: 2000, created_at: '2024-03-10T15:00:00Z' },
    { id: 'early', date: day, direction: 'in', amount_syp: 5000, created_at: '2024-03-10T09:00:00Z' },
    { id: 'own', date: day, direction: 'in', amount_syp: 300, ref_type: 'closing', created_at: '2024-03-10T21:00:00Z' },
    { id: 'next', date: '2024-03-11', direction: 'in', amount_syp: 99_999, created_at: '2024-03-11T09:00:00Z' },
  ];
  const figures = dayFigures(appointments, lines, cashDayOf(cash, day), day);

  it('sums the completed visits of the day', () => {
    expect([figures.appointmentsCount, figures.completedCount, figures.revenue, figures.commissions]).toEqual([6, 2, 8000, 2400]);
  });

  it('lists the day rows in the order they were made, with their totals', () => {
    expect(figures.dayRows.map((row) => row.id)).toEqual(['early', 'late', 'own']);
    expect([figures.cashIn, figures.cashOut, figures.net]).toEqual([5300, 2000, 3300]);
  });

  it('expects the cash carried from earlier days with their adjustments, without the day own adjustment', () => {
    expect(figures.expectedCash).toBe(10_000 - 500 + 5000 - 2000);
  });

  it('finds the open visits and the ones being served', () => {
    expect(figures.open.map((a) => a.id)).toEqual(['a3', 'a4', 'a5']);
    expect(figures.beingServed.map((a) => a.id)).toEqual(['a4', 'a5']);
  });
});

describe('isClosingStale', () => {
  const closing: Row = { id: 'c1', date: day, created_at: '2024-03-10T21:00:00.000Z' };
  const ids = new Set<unknown>(['a1']);
  const after = '2024-03-11T08:00:00.000Z';
  const before = '2024-03-10T12:00:00.000Z';
  it.each<[string, Row[], Row[], boolean]>([
    ['nothing after the closing', [{ date: day, created_at: before }], [], false],
    ['a row of an earlier day recorded after it', [{ date: '2024-03-01', created_at: after }], [], true],
    ['a row without a ref recorded after it', [{ date: day, ref_type: null, created_at: after }], [], true],
    ['a row of a later day', [{ date: '2024-03-11', created_at: after }], [], false],
    ['the closing adjustment itself', [{ date: day, ref_type: 'closing', created_at: after }], [], false],
    ['a correction of one of the day visits', [], [{ action: 'correct', entity_id: 'a1', created_at: after }], true],
    ['an undone completion of one of the day visits', [], [{ action: 'undo_complete', entity_id: 'a1', created_at: after }], true],
    ['a correction before the closing', [], [{ action: 'correct', entity_id: 'a1', created_at: before }], false],
    ['a correction of another day visit', [], [{ action: 'correct', entity_id: 'zz', created_at: after }], false],
    ['another action on a day visit', [], [{ action: 'update', entity_id: 'a1', created_at: after }], false],
  ])('%s', (_, cash, log, stale) => {
    expect(isClosingStale(closing, cash, log, ids)).toBe(stale);
  });
});
