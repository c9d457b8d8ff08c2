import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { dayChunks, rowsByVisit, rowsOfVisit, rowsOfVisits } from './visitRows.ts';

const line = (id: string, visit: string): Row => ({ id, appointment_id: visit });
const lines = [line('l1', 'a'), line('l2', 'b'), line('l3', 'a'), line('l4', 'c')];

describe('rows by visit', () => {
  it("gives each visit's rows in the list's order, and none for a visit without rows", () => {
    expect(rowsOfVisit(lines, 'a').map((row) => row.id)).toEqual(['l1', 'l3']);
    expect(rowsOfVisit(lines, 'z')).toEqual([]);
    expect(rowsOfVisits(lines, [{ id: 'c' }, { id: 'a' }]).map((row) => row.id)).toEqual(['l4', 'l1', 'l3']);
  });

  it('indexes a list once, and a new list again', () => {
    expect(rowsByVisit(lines)).toBe(rowsByVisit(lines));
    const next = [...lines, line('l5', 'b')];
    expect(rowsByVisit(next)).not.toBe(rowsByVisit(lines));
    expect(rowsOfVisit(next, 'b').map((row) => row.id)).toEqual(['l2', 'l5']);
  });
});

describe('day chunks', () => {
  const visit = (id: string, date: string): Row => ({ id, date });
  it.each<[string, Row[], number, string[][]]>([
    ['nothing', [], 3, []],
    ['days in date order, a day whole, its visits as given', [visit('x', '2025-02-01'), visit('y', '2024-12-31'), visit('z', '2025-02-01')], 3, [['y', 'x', 'z']]],
    [
      'a day that does not fit starts the next chunk',
      [visit('a', '2024-01-01'), visit('b', '2024-01-01'), visit('c', '2024-01-02'), visit('d', '2024-01-02'), visit('e', '2024-01-03')],
      3,
      [['a', 'b'], ['c', 'd', 'e']],
    ],
    ['only a day larger than a chunk is split', [visit('a', 'd1'), visit('b', 'd2'), visit('c', 'd2'), visit('d', 'd2'), visit('e', 'd2')], 3, [['a'], ['b', 'c', 'd'], ['e']]],
  ])('%s', (_, visits, size, chunks) => {
    expect(dayChunks(visits, size)).toEqual(chunks);
  });
});
