/*
 * The page's only way to the host: the named-command bridge that the desktop
 * shell puts on `window`. A command answers one value (JSON text arrives as a
 * string for the caller to parse) or rejects with its error text, a plain
 * string rather than an Error.
 */

/** Arguments of a host command, by name; the bridge sends them as JSON. */
export type HostArgs = Readonly<Record<string, unknown>>;

/** An event the shell delivers to the page. */
export interface HostEvent {
  readonly event: string;
  readonly payload: unknown;
}

export interface HostBridge {
  invoke(name: string, args?: HostArgs): Promise<unknown>;
  /** The shell has them; stand-ins of the bridge in tests may not. */
  listen?(event: string, callback: (event: HostEvent) => void): Promise<number>;
  unlisten?(event: string, id: number): Promise<void>;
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

/**
 * Receives the shell's events of one name until the returned function is
 * called. Outside the shell it fails like a command.
 */
export async function listenHostEvent(name: string, callback: (event: HostEvent) => void): Promise<() => Promise<void>> {
  const bridge = typeof window === 'undefined' ? undefined : window.hostBridge;
  const { listen, unlisten } = bridge ?? {};
  if (listen === undefined || unlisten === undefined) throw new Error(`No desktop shell to listen for ${name}`);
  const id = await listen(name, callback);
  return () => unlisten(name, id);
}
