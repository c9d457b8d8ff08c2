import { expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { sameFields } from './rowReaders.ts';

it('counts two rows the same only when every field holds the same value', () => {
  const row: Row = { id: 'v1', status: 'booked', total: 0, notes: null };
  const cases: readonly (readonly [string, Row, boolean])[] = [
    ['a copy', { ...row }, true],
    ['the fields in another order', { notes: null, total: 0, status: 'booked', id: 'v1' }, true],
    ['a changed value', { ...row, status: 'arrived' }, false],
    ['one field more', { ...row, discount: 0 }, false],
    ['one field fewer', { id: 'v1', status: 'booked', total: 0 }, false],
    ['a field swapped for another', { id: 'v1', status: 'booked', total: 0, discount: null }, false],
    ['undefined for a missing field', { id: 'v1', status: 'booked', total: 0, notes: null, extra: undefined }, false],
    ['0 for -0', { ...row, total: -0 }, false],
    ['null for undefined', { ...row, notes: undefined }, false],
  ];
  for (const [what, other, same] of cases) {
    expect([sameFields(row, other), sameFields(other, row)], what).toEqual([same, same]);
  }
  expect(sameFields({ n: Number.NaN }, { n: Number.NaN })).toBe(true);
});
