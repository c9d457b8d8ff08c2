/*
 * The desktop shell's updater, as the page sees it: its check answers the
 * newer release or nothing. Loaded on first use, so the start-up script does
 * not carry it. Failures reach the caller as the shell's own error text.
 */
import { callHostCommand } from '../storage/hostBridge.ts';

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
