/*
 * Installing an offered update: the shell's progress events turned into
 * (downloaded, total) pairs, and how the dialog words them.
 */
import type { ShellUpdaterEvent } from '../storage/hostCommands.ts';

export type ProgressListener = (downloaded: number, total: number | null) => void;

const numberOr = <T,>(value: unknown, fallback: T): number | T =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

/** Runs the install, reporting its events. */
export type UpdateInstall = (onEvent: (event: ShellUpdaterEvent) => void) => Promise<void>;

/** Fails with the updater's error; resolves once the release is installed. */
export async function downloadAndInstallUpdate(install: UpdateInstall, onProgress: ProgressListener): Promise<void> {
  let downloaded = 0;
  let total: number | null = null;
  await install((event) => {
    if (event.event === 'Started') {
      total = numberOr(event.data.contentLength, null);
      onProgress(0, total);
    } else if (event.event === 'Progress') {
      downloaded += numberOr(event.data.chunkLength, 0);
      onProgress(downloaded, total);
    } else if (total !== null && total !== 0) {
      onProgress(total, total);
    }
  });
}

export function formatByteSize(bytes: number): string {
  if (bytes >= 1048576) return `${(bytes / 1048576).toFixed(1)} م.ب`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} ك.ب`;
  return `${bytes} بايت`;
}

/** Null while the size is not known. */
export function downloadPercent(downloaded: number, total: number | null): number | null {
  if (total === null || total === 0) return null;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

/** "42% (1.2 م.ب / 3.0 م.ب)", or only the downloaded size when the total is not known. */
export function downloadProgressText(downloaded: number, total: number | null): string {
  const percent = downloadPercent(downloaded, total);
  if (total === null || percent === null) return formatByteSize(downloaded);
  return `${percent}% (${formatByteSize(downloaded)} / ${formatByteSize(total)})`;
}

