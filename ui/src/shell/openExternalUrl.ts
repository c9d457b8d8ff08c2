/*
 * Opening a link outside the program: inside the desktop shell the host
 * hands it to the system's opener, in a plain browser a new window opens.
 * Neither way ever reports a failure to the caller.
 */
import type { HostAccess } from '../storage/hostCommands.ts';

function openInWindow(url: string): void {
  try {
    window.open(url, '_blank');
  } catch {
    // Nothing to tell the user: the link simply did not open.
  }
}

export async function openExternalUrl(host: HostAccess, url: string): Promise<void> {
  if (!host.isDesktopShell) {
    openInWindow(url);
    return;
  }
  try {
    await host.commands.openExternal(url);
  } catch {
    // Nothing to tell the user: the link simply did not open.
  }
}

/**
 * For download buttons: the system's opener first and, when that fails
 * (always so outside the shell), a new window of the web view.
 */
export async function openExternalWithFallback(host: HostAccess, url: string): Promise<void> {
  try {
    await host.commands.openExternal(url);
  } catch {
    openInWindow(url);
  }
}
