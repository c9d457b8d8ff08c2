/*
 * Saving and opening the program's JSON documents (backups, customer lists):
 * inside the desktop shell through the host's save and open dialogs and its
 * text-file commands; in a browser as a download. Cancelling a dialog is the
 * answer null, never an error.
 */
import { callHostCommand, type HostArgs, isDesktopShell } from '../storage/hostBridge.ts';

/** The shell as the file routines reach it. */
export interface FileShell {
  readonly isDesktopShell: boolean;
  readonly callHost: (name: string, args?: HostArgs) => Promise<unknown>;
}

export const pageShell: FileShell = { isDesktopShell, callHost: callHostCommand };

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
export async function saveJsonFile(content: string, name: string, shell: FileShell = pageShell): Promise<string | null> {
  if (!shell.isDesktopShell) {
    offerDownload(content, name);
    return downloadsFolderLabel;
  }
  const path = await shell.callHost('save_backup_dialog', { defaultName: name });
  if (typeof path !== 'string') return null;
  await shell.callHost('write_text_file', { filePath: path, content });
  return path;
}

/** The chosen file's text and path; null outside the shell or when the dialog was cancelled. */
export async function openJsonFile(shell: FileShell = pageShell): Promise<{ text: string; path: string } | null> {
  if (!shell.isDesktopShell) return null;
  const path = await shell.callHost('open_backup_dialog', {});
  if (typeof path !== 'string') return null;
  return { text: String(await shell.callHost('read_text_file', { filePath: path })), path };
}
