/*
 * The steps of a batch, built apart from any storage: an action gathers the
 * steps of all its rows and sends them as one `writeBatch`, so that a crash
 * or a refused step leaves the action wholly written or not at all.
 */
import type { Increments, Row, WriteStep } from '../storage/storageAdapter.ts';

export const insertStep = (collection: string, row: Row): WriteStep => ({ op: 'insert', collection, row });

export const updateStep = (collection: string, id: string, changes: Row): WriteStep => ({
  op: 'update',
  collection,
  id,
  changes,
});

/** Counters moved from what the row holds when the batch runs, with any other columns set as given. */
export const incrementStep = (collection: string, id: string, increments: Increments, changes: Row = {}): WriteStep => ({
  op: 'update',
  collection,
  id,
  changes,
  increments,
});

export const deleteStep = (collection: string, id: string): WriteStep => ({ op: 'delete', collection, id });

/** One delete per row, by the row's id. */
export const deleteSteps = (collection: string, rows: readonly Row[]): WriteStep[] =>
  rows.map((row) => deleteStep(collection, String(row.id)));
