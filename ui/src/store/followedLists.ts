/*
 * Lists the store derives from the collections it reads (sorted, normalised,
 * filtered), kept from one refresh to the next. The desktop storage hands out
 * the very same row objects for rows that did not change, so a refresh after
 * a small action finds the few rows that changed by comparing identities and
 * updates the derived list instead of deriving it again from 200,000 rows;
 * a list that did not change keeps its identity, so screens that read it do
 * not render again. Whatever cannot be told cheaply (rows from the browser
 * storage, a reload, a large change, a changed row that ties with another
 * under the sort) is derived in full, exactly as before.
 */
import type { Row } from '../storage/storageAdapter.ts';

export interface RowsDiff {
  readonly removed: readonly Row[];
  readonly added: readonly Row[];
}

/** More changes than this are derived in full. */
const changeLimit = 256;
/** How far ahead a mismatch looks for the rows to line up again. */
const lookahead = 8;

/**
 * How `next` differs from `previous`, when both list their unchanged rows as
 * the same objects in the same order; null when that cannot be told within
 * the limits.
 */
export function diffRows(previous: readonly Row[], next: readonly Row[]): RowsDiff | null {
  const removed: Row[] = [];
  const added: Row[] = [];
  let i = 0;
  let j = 0;
  const linedUp = (a: number, b: number): boolean =>
    i + a === previous.length && j + b === next.length
      ? true
      : i + a < previous.length && j + b < next.length && previous[i + a] === next[j + b];
  while (i < previous.length || j < next.length) {
    if (i < previous.length && j < next.length && previous[i] === next[j]) {
      i += 1;
      j += 1;
      continue;
    }
    let step: [number, number] | null = null;
    for (let sum = 1; sum < 2 * lookahead && step === null; sum++) {
      for (let a = Math.max(0, sum - lookahead + 1); a <= Math.min(sum, lookahead - 1); a++) {
        if (linedUp(a, sum - a)) {
          step = [a, sum - a];
          break;
        }
      }
    }
    if (step === null) return null;
    removed.push(...previous.slice(i, i + step[0]));
    added.push(...next.slice(j, j + step[1]));
    i += step[0];
    j += step[1];
    if (removed.length + added.length > changeLimit) return null;
  }
  return { removed, added };
}

const sameItems = <T>(a: readonly T[], b: readonly T[]): boolean =>
  a.length === b.length && a.every((item, k) => item === b[k]);

/** The list handed in, or the one handed out last time when it holds the same items. */
export function keepSame<T>(): (items: T[]) => T[] {
  let last: T[] = [];
  return (items) => {
    if (!sameItems(items, last)) last = items;
    return last;
  };
}

/**
 * Each row through `derive`, once per row object. One weak map for good: a
 * row that went takes its item with it, so a refresh over twelve thousand
 * customers makes no new map of them.
 */
export function mapRows<T>(derive: (row: Row) => T): (rows: readonly Row[]) => T[] {
  const derived = new WeakMap<Row, T>();
  const same = keepSame<T>();
  return (rows) =>
    same(
      rows.map((row) => {
        let item = derived.get(row);
        if (item === undefined) derived.set(row, (item = derive(row)));
        return item;
      }),
    );
}

/** The first index whose row does not sort before `row`, and the first that sorts after it. */
function bounds(sorted: readonly Row[], row: Row, compare: (a: Row, b: Row) => number): [number, number] {
  const search = (after: (c: number) => boolean): number => {
    let low = 0;
    let high = sorted.length;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (after(compare(sorted[mid] as Row, row))) high = mid;
      else low = mid + 1;
    }
    return low;
  };
  return [search((c) => c >= 0), search((c) => c > 0)];
}

/** The sorted list with the diff applied, or null when a row added ties with another. */
function applyToSorted(sorted: readonly Row[], diff: RowsDiff, compare: (a: Row, b: Row) => number): Row[] | null {
  if (diff.removed.length === 0 && diff.added.length === 0) return sorted as Row[];
  const gone = new Set(diff.removed);
  let result = gone.size === 0 ? [...sorted] : sorted.filter((row) => !gone.has(row));
  for (const row of diff.added) {
    const [first, past] = bounds(result, row, compare);
    // Among equals a full sort keeps the stored order, which only it knows.
    if (first !== past) return null;
    result.splice(first, 0, row);
  }
  if (sameItems(result, sorted)) result = sorted as Row[];
  return result;
}

/** The rows in the order a stable sort with `compare` gives. */
export function sortRows(compare: (a: Row, b: Row) => number): (rows: readonly Row[]) => Row[] {
  let input: readonly Row[] | null = null;
  let output: Row[] = [];
  return (rows) => {
    const diff = input === null ? null : diffRows(input, rows);
    output = (diff && applyToSorted(output, diff, compare)) ?? [...rows].sort(compare);
    input = rows;
    return output;
  };
}
