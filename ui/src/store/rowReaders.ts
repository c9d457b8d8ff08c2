/*
 * Reading the fields of stored rows. Rows come back
 * from storage untyped (numbers may be null, booleans 1/0), so each action
 * reads them through these few helpers instead of trusting their shape.
 */
import type { Row } from '../storage/storageAdapter.ts';

/** A stored number; a missing or non-finite value gives the fallback. */
export const numberOf = (value: unknown, fallback = 0): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

export const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * Whether two rows hold the same fields with the same values (Object.is).
 * Allocates nothing: a write compares every card of a day of 200 visits.
 */
export function sameFields(a: Row, b: Row): boolean {
  if (a === b) return true;
  let fields = 0;
  for (const key in a) {
    if (!Object.hasOwn(b, key) || !Object.is(a[key], b[key])) return false;
    fields += 1;
  }
  for (const key in b) if (Object.hasOwn(b, key)) fields -= 1;
  return fields === 0;
}

/** A stored rate; a missing one counts as 1. */
export const rateOf = (value: unknown): number => numberOf(value, 1);

export const storedTrue = (value: unknown): boolean => value === true || value === 1;

/** A name from a list of rows by id; absent when the row or its name is missing. */
export function nameOf(rows: readonly Row[], id: unknown): string | undefined {
  const name = rows.find((row) => row.id === id)?.name;
  return typeof name === 'string' && name !== '' ? name : undefined;
}

export const findById = (rows: readonly Row[], id: string): Row | undefined => rows.find((row) => row.id === id);

/** The rows by the value of `key`, each group in the rows' order; rows without a value belong to none. */
export function groupBy<T extends Row>(rows: readonly T[], key: string): Map<unknown, T[]> {
  const groups = new Map<unknown, T[]>();
  for (const row of rows) {
    const value = row[key];
    if (value === undefined || value === null || value === '') continue;
    const group = groups.get(value);
    if (group) group.push(row);
    else groups.set(value, [row]);
  }
  return groups;
}

/** The row without its undefined keys, so that a new record leaves them to the column defaults. */
export function definedOnly(row: Row): Row {
  return Object.fromEntries(Object.entries(row).filter(([, value]) => value !== undefined));
}

/** The keys of `changes` that are among `keys` and given. */
export function pickGiven(changes: Readonly<Record<string, unknown>>, keys: readonly string[]): Row {
  const picked: Row = {};
  for (const key of keys) if (changes[key] !== undefined) picked[key] = changes[key];
  return picked;
}

/** A stored row read through the adapter; settings and missing rows give undefined. */
export function asRow(value: Row | string | null): Row | undefined {
  return value !== null && typeof value === 'object' ? value : undefined;
}
