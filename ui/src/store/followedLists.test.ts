import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { diffRows, keepSame, mapRows, sortRows } from './followedLists.ts';

const rows = (n: number): Row[] => Array.from({ length: n }, (_, k) => ({ id: `r${k}`, key: k }));

describe('diffRows', () => {
  const base = rows(40);
  const changed = { id: 'r5', key: 500 };
  const added = { id: 'new', key: 7 };
  it.each<[string, Row[], Row[], Row[]]>([
    ['nothing', base, [], []],
    ['a row updated in place', base.map((row, k) => (k === 5 ? changed : row)), [base[5] as Row], [changed]],
    ['a row appended', [...base, added], [], [added]],
    ['a row gone', base.filter((_, k) => k !== 20), [base[20] as Row], []],
    ['the last row replaced and one appended', [...base.slice(0, -1), changed, added], [base[39] as Row], [changed, added]],
    ['the last rows gone', base.slice(0, 37), base.slice(37), []],
  ])('tells %s', (_, next, removed, addedRows) => {
    expect(diffRows(base, next)).toEqual({ removed, added: addedRows });
  });

  it('gives up on lists whose rows are all new objects', () => {
    expect(diffRows(base, base.map((row) => ({ ...row })))).toBeNull();
  });
});

describe('sortRows', () => {
  const byKeyDescending = (a: Row, b: Row): number => Number(b.key) - Number(a.key);

  it('matches a full stable sort after each of many small changes, ties included', () => {
    let seed = 7;
    const random = (n: number): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const sorted = sortRows(byKeyDescending);
    let list: Row[] = Array.from({ length: 300 }, (_, k) => ({ id: `r${k}`, key: random(1000) }));
    let serial = 300;
    for (let step = 0; step < 200; step++) {
      const next = [...list];
      const kind = random(4);
      // Small keys tie often, so some steps take the full path.
      const key = random(kind === 0 ? 10 : 100_000);
      if (kind === 0 || kind === 1) next.push({ id: `r${serial++}`, key });
      else if (kind === 2) next.splice(random(next.length), 1);
      else next[random(next.length)] = { id: `r${serial++}`, key };
      const out = sorted(next);
      expect(out).toEqual([...next].sort(byKeyDescending));
      list = next;
    }
  });

  it('hands out the same list when nothing changed', () => {
    const sorted = sortRows(byKeyDescending);
    const list = rows(10);
    const first = sorted(list);
    expect(sorted([...list])).toBe(first);
  });
});

describe('keepSame and mapRows', () => {
  it('keep the list and its derived rows while the rows stay the same objects', () => {
    const list = rows(5);
    const same = keepSame<Row>();
    const first = same(list);
    expect(same([...list])).toBe(first);
    expect(same(list.slice(1))).not.toBe(first);

    let derived = 0;
    const mapped = mapRows((row) => ({ ...row, seen: ++derived }));
    const once = mapped(list);
    const twice = mapped([...list]);
    expect(twice).toBe(once);
    const third = mapped([...list.slice(0, 4), { id: 'x', key: 9 }]);
    expect(third.slice(0, 4)).toEqual(once.slice(0, 4));
    expect(third[0]).toBe(once[0]);
    expect(derived).toBe(6);
  });
});
