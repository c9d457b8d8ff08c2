/*
 * A row of a store list by its id, through an index made once per list. The
 * store replaces its lists and never changes one in place, so an index stays
 * true for as long as its list lives; what it finds is what
 * `rows.find((row) => row.id === id)` finds (ids come from JSON, never NaN).
 */
import type { Row } from '../storage/storageAdapter.ts';

const indexes = new WeakMap<readonly Row[], Map<unknown, Row>>();

export function rowById<T extends Row>(rows: readonly T[], id: unknown): T | undefined {
  let index = indexes.get(rows);
  if (index === undefined) {
    index = new Map();
    for (const row of rows) if (!index.has(row.id)) index.set(row.id, row);
    indexes.set(rows, index);
  }
  return index.get(id) as T | undefined;
}
