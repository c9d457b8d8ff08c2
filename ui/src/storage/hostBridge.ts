/*
 * The page's only way to the host: the named-command bridge that the desktop
 * shell puts on `window`. A command answers one value (through `invoke`, a
 * JSON document arrives as its text; through `invokeJson`, parsed) or rejects
 * with its error text, a plain string rather than an Error.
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
  /** As `invoke`, but a JSON document comes parsed (the host sends it unescaped, so it is parsed once). */
  invokeJson(name: string, args?: HostArgs): Promise<unknown>;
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
  return withBridge(name, (bridge) => bridge.invoke(name, args));
}

/** A host command whose answer is a JSON document, parsed. */
export function callHostJson(name: string, args: HostArgs = {}): Promise<unknown> {
  return withBridge(name, (bridge) => bridge.invokeJson(name, args));
}

function withBridge(name: string, call: (bridge: HostBridge) => Promise<unknown>): Promise<unknown> {
  const bridge = typeof window === 'undefined' ? undefined : window.hostBridge;
  if (bridge === undefined) {
    return Promise.reject(new Error(`No desktop shell to run the host command ${name}`));
  }
  return call(bridge);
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
