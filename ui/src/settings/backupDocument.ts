/*
 * The full backup: the whole database as one JSON document, rows exactly as
 * the host's collection reads give them (PIN hashes, settings, activity log
 * and photo data included), one member per collection in the export order.
 * The `app` tag is what other readers use to recognise such a file. The rows'
 * type lives with the storage interface, whose `restore` takes it; the
 * collections' names come from there too, read here only as a list.
 */
import { allowedCollections } from '../storage/collections.ts';
import type { BackupData } from '../storage/storageAdapter.ts';

export type { BackupData };

export const backupAppId = 'kavelo-pro';
export const backupVersion = 1;

export interface FullBackup {
  app: typeof backupAppId;
  version: typeof backupVersion;
  /** ISO-8601 UTC with milliseconds. */
  exported_at: string;
  data: BackupData;
}

/** The rows to restore: the document's `data`, or the document itself when it is bare data. */
export function backupDataOf(document: FullBackup | BackupData): BackupData {
  const { data } = document as { data?: unknown };
  const wrapped = typeof data === 'object' && data !== null && !Array.isArray(data);
  return wrapped ? (data as BackupData) : (document as BackupData);
}

const isRowObject = (value: unknown): boolean => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * Why backup data cannot be restored, or null when it can: a collection that
 * is there must be a list of row objects (a missing or null one restores as
 * empty; members named after no collection are passed over, as the host does).
 */
export function backupDataProblem(data: BackupData): string | null {
  const members = data as Readonly<Record<string, unknown>>;
  for (const collection of allowedCollections) {
    const rows = members[collection];
    if (rows === undefined || rows === null) continue;
    if (!Array.isArray(rows) || !rows.every(isRowObject)) return `الملف ليس نسخة احتياطية صالحة لكافيلو برو: «${collection}» ليست قائمة سجلات`;
  }
  return null;
}
