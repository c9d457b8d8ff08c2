/*
 * No number that is not finite reaches the database. JSON has no NaN or
 * Infinity: sent to the host, either would turn into null without a word,
 * so a row holding one (at any depth of a value written as JSON) is refused
 * before anything of its write is sent.
 */
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';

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

type Written = readonly (readonly [collection: string, row: Row])[];

function assertFinite(written: Written): void {
  for (const [collection, row] of written) {
    const field = nonFiniteAt(row);
    if (field !== null) throw new Error(nonFiniteText(collection, field));
  }
}

const stepRow = (step: WriteStep): Row | undefined =>
  step.op === 'insert' ? step.row : step.op === 'update' ? { ...step.changes, ...step.increments } : undefined;

/** For each write that carries rows, those rows with their collections. */
const rowsOf: Readonly<Record<string, (...args: never[]) => Written>> = {
  insert: (collection: string, row: Row) => [[collection, row]],
  update: (collection: string, _id: string, changes: Row) => [[collection, changes]],
  bulkInsert: (collection: string, rows: readonly Row[]) => rows.map((row) => [collection, row] as const),
  writeBatch: (steps: readonly WriteStep[]) =>
    steps.flatMap((step) => {
      const row = stepRow(step);
      return row === undefined ? [] : [[step.collection, row] as const];
    }),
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
        assertFinite(rows(...args));
        return value.apply(target, args);
      };
    },
  });
}
