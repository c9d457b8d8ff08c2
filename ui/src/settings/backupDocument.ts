/*
 * The full backup: the whole database as one JSON document, rows exactly as
 * the host's collection reads give them (PIN hashes, settings, activity log
 * and photo data included), one member per collection in the export order.
 * The `app` tag is what other readers use to recognise such a file. The rows'
 * type lives with the storage interface, whose `restore` takes it.
 */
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
