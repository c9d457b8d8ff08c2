/*
 * Backups as files: the manual one the user names in a save dialog, indented
 * for reading, and the automatic one the host writes into the backup folder
 * on every close, compact. The document is always the store's full export.
 */
import { type FileShell, pageShell, saveJsonFile } from '../shell/jsonFiles.ts';
import { type AppStore, useAppStore } from '../store/index.ts';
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

/** The saved file's path, the downloads label in a browser, or null when the save dialog was cancelled. */
export async function exportBackupToFile(shell: FileShell = pageShell, store: AppStore = useAppStore): Promise<string | null> {
  const backup = await store.getState().exportAll();
  return saveJsonFile(JSON.stringify(backup, null, 2), backupFileName(), shell);
}

/** Writes the automatic backup; never fails, since the window closes after it whatever happened. */
export async function autoBackupOnExit(shell: FileShell = pageShell, store: AppStore = useAppStore): Promise<void> {
  if (!shell.isDesktopShell) return;
  try {
    const { adapter, exportAll } = store.getState();
    const keep = autoBackupKeep(await adapter.getSetting('auto_backup_count'));
    const backup = await exportAll();
    await shell.callHost('save_auto_backup', { json: JSON.stringify(backup), keep });
  } catch (failure) {
    console.error('automatic backup on exit failed:', failure);
  }
}
