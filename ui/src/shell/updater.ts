/*
 * The desktop shell's updater, as the page sees it: its check answers the
 * newer release or nothing. Loaded on first use, so the start-up script does
 * not carry it. Failures reach the caller as the shell's own error text. The
 * install reports its progress as shell events while it runs.
 */
import { callHostCommand, listenHostEvent } from '../storage/hostBridge.ts';

/** The release the shell found, as the shell words it. */
export interface ShellUpdate {
  readonly version: string;
  readonly currentVersion: string;
  readonly date?: string;
  readonly body?: string;
}

const optionalText = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

function readShellUpdate(answer: unknown): ShellUpdate | null {
  if (answer === null || answer === undefined) return null;
  if (typeof answer !== 'object') throw new Error('unexpected answer of the update check');
  const fields = answer as Record<string, unknown>;
  if (typeof fields.version !== 'string' || fields.version === '') {
    throw new Error('unexpected answer of the update check');
  }
  const date = optionalText(fields.date);
  const body = optionalText(fields.body);
  return {
    version: fields.version,
    currentVersion: optionalText(fields.currentVersion) ?? '',
    ...(date === undefined ? {} : { date }),
    ...(body === undefined ? {} : { body }),
  };
}

/** Null when no newer version exists. */
export async function checkShellUpdater(): Promise<ShellUpdate | null> {
  return readShellUpdate(await callHostCommand('shell:updater.check', {}));
}

/** The install's progress, as the shell reports it. */
export type ShellUpdaterEvent =
  | { readonly event: 'Started'; readonly data: { readonly contentLength?: unknown } }
  | { readonly event: 'Progress'; readonly data: { readonly chunkLength?: unknown } }
  | { readonly event: 'Finished' };

function readUpdaterEvent(payload: unknown): ShellUpdaterEvent | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { event, data } = payload as { event?: unknown; data?: unknown };
  const fields = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  if (event === 'Started') return { event, data: { contentLength: fields.contentLength } };
  if (event === 'Progress') return { event, data: { chunkLength: fields.chunkLength } };
  if (event === 'Finished') return { event };
  return null;
}

/**
 * Downloads, verifies and installs the offered release; resolves once it is
 * in place (the program then has to restart). The shell installs only the
 * release its own check offered, and only when that is still `update`.
 */
export async function installShellUpdate(update: ShellUpdate, onEvent: (event: ShellUpdaterEvent) => void): Promise<void> {
  const stop = await listenHostEvent('updater:download', ({ payload }) => {
    const event = readUpdaterEvent(payload);
    if (event !== null) onEvent(event);
  });
  try {
    await callHostCommand('shell:updater.download_and_install', { version: update.version });
  } finally {
    await stop().catch(() => undefined);
  }
}
