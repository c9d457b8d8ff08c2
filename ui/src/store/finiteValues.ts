/*
 * No number that is not finite reaches the database. JSON has no NaN or
 * Infinity: sent to the host, either would turn into null without a word,
 * so a row holding one (at any depth of a value written as JSON) is refused
 * before anything of its write is sent.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';

/** The path of the first number in the value that is not finite, or null. */
export function nonFiniteAt(value: unknown, path = ''): string | null {
  if (typeof value === 'number') return Number.isFinite(value) ? null : path;
  if (typeof value !== 'object' || value === null) return null;
  for (const [key, inner] of Object.entries(value)) {
    const found = nonFiniteAt(inner, path === '' ? key : `${path}.${key}`);
    if (found !== null) return found;
  }
  return null;
}

export const nonFiniteText = (collection: string, field: string): string =>
  `رقم غير صالح في ${collection}.${field} — لم يُحفظ شيء`;

function assertFinite(collection: string, rows: readonly Row[]): void {
  for (const row of rows) {
    const field = nonFiniteAt(row);
    if (field !== null) throw new Error(nonFiniteText(collection, field));
  }
}

/** For each write that carries rows, those rows. */
const rowsOf: Readonly<Record<string, (...args: never[]) => readonly Row[]>> = {
  insert: (_collection: string, row: Row) => [row],
  update: (_collection: string, _id: string, changes: Row) => [changes],
  bulkInsert: (_collection: string, rows: readonly Row[]) => rows,
};

/** The adapter, refusing a write whose rows hold a number that is not finite; everything else passes through. */
export function refusingNonFinite(adapter: StorageAdapter): StorageAdapter {
  return new Proxy(adapter, {
    get(target, name) {
      const value: unknown = Reflect.get(target, name);
      if (typeof value !== 'function') return value;
      const rows = typeof name === 'string' ? rowsOf[name] : undefined;
      if (rows === undefined) return value.bind(target);
      return async (...args: never[]): Promise<unknown> => {
        assertFinite(String(args[0]), rows(...args));
        return value.apply(target, args);
      };
    },
  });
}
