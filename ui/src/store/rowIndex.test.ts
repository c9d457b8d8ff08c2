import { expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { rowById } from './rowIndex.ts';

it('finds what a search of the list finds, for every id asked', () => {
  const rows: Row[] = [{ id: 'a', n: 1 }, { id: 'b', n: 2 }, { id: 'a', n: 3 }, { id: 7, n: 4 }, { n: 5 }, { id: null, n: 6 }];
  for (const id of ['a', 'b', 'c', 7, '7', null, undefined, '']) {
    expect(rowById(rows, id), String(id)).toBe(rows.find((row) => row.id === id));
  }
});

it('indexes a new list afresh', () => {
  const first: Row[] = [{ id: 'a', n: 1 }];
  expect(rowById(first, 'a')?.n).toBe(1);
  const next = [{ id: 'a', n: 2 }, ...first];
  expect([rowById(next, 'a')?.n, rowById(first, 'a')?.n]).toEqual([2, 1]);
});
