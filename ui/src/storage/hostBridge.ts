/*
 * The page's only way to the host: the named-command bridge that the desktop
 * shell puts on `window`. A command answers one value (JSON text arrives as a
 * string for the caller to parse) or rejects with its error text, a plain
 * string rather than an Error.
 */

/** Arguments of a host command, by name; the bridge sends them as JSON. */
export type HostArgs = Readonly<Record<string, unknown>>;

export interface HostBridge {
  invoke(name: string, args?: HostArgs): Promise<unknown>;
}

declare global {
  interface Window {
    readonly hostBridge?: HostBridge;
  }
}

/** Decided once: the shell defines the bridge before any page script runs. */
export const isDesktopShell: boolean =
  typeof window !== 'undefined' && window.hostBridge !== undefined;

/**
 * Sends one host command. Outside the shell there is no bridge, and the call
 * fails at once with an Error (not a host text).
 */
export function callHostCommand(name: string, args: HostArgs = {}): Promise<unknown> {
  const bridge = typeof window === 'undefined' ? undefined : window.hostBridge;
  if (bridge === undefined) {
    return Promise.reject(new Error(`No desktop shell to run the host command ${name}`));
  }
  return bridge.invoke(name, args);
}
