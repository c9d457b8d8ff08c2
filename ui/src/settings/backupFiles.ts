/*
 * Backups as files: the name offered for the manual one, which the user
 * names in a save dialog, and how many automatic ones the host keeps in the
 * backup folder. Both documents are the store's full export.
 */
import { nowIso } from '../store/ids.ts';

/** The name offered for a manual backup; the date is the UTC one. */
export function backupFileName(isoNow: string = nowIso()): string {
  return `kavelo-pro-backup-${isoNow.slice(0, 10)}.json`;
}

const keepDefault = 7;
const keepMin = 3;
const keepMax = 30;

/** How many automatic backups stay, from the stored setting's text (absent or unusable: the default). */
export function autoBackupKeep(stored: string | null): number {
  const n = Number(stored);
  if (!Number.isFinite(n) || n <= 0) return keepDefault;
  return Math.min(keepMax, Math.max(keepMin, Math.round(n)));
}
