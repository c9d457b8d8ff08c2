/*
 * Saving and opening the program's JSON documents (backups, customer lists):
 * inside the desktop shell through the host's save and open dialogs and its
 * text-file commands; in a browser as a download. Cancelling a dialog is the
 * answer null, never an error.
 */
import type { HostAccess } from '../storage/hostCommands.ts';

/** What a browser download reports in place of a path. */
export const downloadsFolderLabel = '(مجلد التنزيلات)';

function offerDownload(content: string, name: string): void {
  const url = URL.createObjectURL(new Blob([content], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  URL.revokeObjectURL(url);
}

/** The saved path, the downloads label after a browser download, or null when the dialog was cancelled. */
export async function saveJsonFile(host: HostAccess, content: string, name: string): Promise<string | null> {
  if (!host.isDesktopShell) {
    offerDownload(content, name);
    return downloadsFolderLabel;
  }
  const path = await host.commands.saveBackupDialog(name);
  if (path === null) return null;
  await host.commands.writeTextFile(path, content);
  return path;
}

/** The chosen file's text and path; null outside the shell or when the dialog was cancelled. */
export async function openJsonFile(host: HostAccess): Promise<{ text: string; path: string } | null> {
  if (!host.isDesktopShell) return null;
  const path = await host.commands.openBackupDialog();
  if (path === null) return null;
  return { text: await host.commands.readTextFile(path), path };
}
