import { describe, expect, it } from 'vitest';
import { compareTexts, findInRows, sumInRows } from './rowQuery.ts';
import type { FindQuery, Row } from './storageAdapter.ts';

const rows: Row[] = [
  { id: 'a', n: 2, t: 'b', flag: true },
  { id: 'b', n: null, t: 'a', flag: false },
  { id: 'c', n: 1, t: null },
  { id: 'd', n: 2, t: '😀', flag: 1 },
  { id: 'e', n: 0.5, t: '\uffff' },
];
const ids = (query: FindQuery): unknown[] => findInRows(rows, query).map((row) => row.id);

describe('findInRows', () => {
  it.each<[string, FindQuery, string[]]>([
    ['nulls first, then numbers, ties in the rows order', { order: [{ column: 'n' }] }, ['b', 'e', 'c', 'a', 'd']],
    ['descending puts nulls last', { order: [{ column: 'n', descending: true }] }, ['a', 'd', 'c', 'e', 'b']],
    ['texts by code point: an astral letter after U+FFFF', { order: [{ column: 't' }] }, ['c', 'b', 'a', 'e', 'd']],
    ['a comparison with null never holds', { where: [{ column: 'n', op: '!=', value: null }] }, []],
    ['a null cell never compares', { where: [{ column: 'n', op: '!=', value: 2 }] }, ['c', 'e']],
    ['booleans are 1 and 0', { where: [{ column: 'flag', op: '=', value: true }] }, ['a', 'd']],
    ['in passes over null values', { where: [{ column: 't', op: 'in', value: [null, 'a', 'b'] }] }, ['a', 'b']],
    ['is_null takes a missing field too', { where: [{ column: 'flag', op: 'is_null' }] }, ['c', 'e']],
    ['a page', { order: [{ column: 'id', descending: true }], offset: 1, limit: 2 }, ['d', 'c']],
  ])('%s', (_, query, expected) => {
    expect(ids(query)).toEqual(expected);
  });

  it.each<[FindQuery, string]>([
    [{ limit: 10_001 }, 'Expected a whole number from 0 to 10000: limit'],
    [{ offset: -1 }, 'Expected a whole number from 0 to 9223372036854775807: offset'],
    [{ where: [{ column: 'n', op: 'in', value: Array<number>(1001).fill(1) }] }, 'Expected a list of at most 1000 values for n'],
    [{ where: [{ column: 'n', op: 'like' as '=', value: 1 }] }, 'Unknown operator: like'],
  ])('refuses %j as the host does', (query, text) => {
    expect(() => findInRows(rows, query)).toThrow(new Error(text));
  });
});

describe('sumInRows', () => {
  it('adds numbers in the rows order, passes over the rest and groups by first appearance', () => {
    expect(sumInRows(rows, { group_by: ['n'], sums: ['flag', 'n', 'n'] })).toEqual([
      { group: { n: 2 }, count: 2, sums: { flag: 2, n: 4 } },
      { group: { n: null }, count: 1, sums: { flag: 0, n: 0 } },
      { group: { n: 1 }, count: 1, sums: { flag: 0, n: 1 } },
      { group: { n: 0.5 }, count: 1, sums: { flag: 0, n: 0.5 } },
    ]);
    expect(sumInRows([{ x: 0.1 }, { x: 0.2 }, { x: 0.3 }], { sums: ['x'] })).toEqual([
      { group: {}, count: 3, sums: { x: 0.1 + 0.2 + 0.3 } },
    ]);
    expect(sumInRows([], { sums: ['x'] })).toEqual([{ group: {}, count: 0, sums: { x: 0 } }]);
    expect(sumInRows([], { group_by: ['x'] })).toEqual([]);
  });
});

it('compareTexts follows code points', () => {
  expect(['😀', '\uffff', 'z', 'ا'].sort(compareTexts)).toEqual(['z', 'ا', '\uffff', '😀']);
});
