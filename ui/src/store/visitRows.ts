/*
 * Service lines and payments joined to their visits. A list is indexed once,
 * on its identity: the board's cards, the dialogs and the day's figures ask
 * the same index, which is built again only when the store holds a new list.
 * Reads of many visits' rows go in chunks of whole days (see `dayChunks`),
 * so that lines of one day keep their stored order however a period splits.
 */
import { maxInValues, type Row } from '../storage/storageAdapter.ts';

const none: readonly Row[] = [];
const indexes = new WeakMap<readonly Row[], ReadonlyMap<unknown, readonly Row[]>>();

/** The rows of each visit, in the list's order. */
export function rowsByVisit(rows: readonly Row[]): ReadonlyMap<unknown, readonly Row[]> {
  let index = indexes.get(rows);
  if (index === undefined) {
    const built = new Map<unknown, Row[]>();
    for (const row of rows) {
      const own = built.get(row.appointment_id);
      if (own === undefined) built.set(row.appointment_id, [row]);
      else own.push(row);
    }
    indexes.set(rows, (index = built));
  }
  return index;
}

export const rowsOfVisit = (rows: readonly Row[], visitId: unknown): readonly Row[] => rowsByVisit(rows).get(visitId) ?? none;

/** The rows of the given visits, visit after visit. */
export const rowsOfVisits = (rows: readonly Row[], visits: readonly Row[]): Row[] =>
  visits.flatMap((visit) => rowsOfVisit(rows, visit.id));

/**
 * The visits' ids in chunks of at most `size`, each chunk of whole days
 * (only a day with more visits than `size` is split), days in date order,
 * a day's visits in the given order.
 */
export function dayChunks(visits: readonly Row[], size = maxInValues): string[][] {
  const byDay = new Map<string, string[]>();
  for (const visit of visits) {
    const day = String(visit.date ?? '');
    const ids = byDay.get(day);
    if (ids === undefined) byDay.set(day, [String(visit.id)]);
    else ids.push(String(visit.id));
  }
  const chunks: string[][] = [];
  let current: string[] = [];
  const close = (): void => {
    if (current.length > 0) chunks.push(current);
    current = [];
  };
  for (const day of [...byDay.keys()].sort()) {
    const ids = byDay.get(day) ?? [];
    if (current.length + ids.length > size) close();
    for (const id of ids) {
      if (current.length === size) close();
      current.push(id);
    }
  }
  close();
  return chunks;
}
