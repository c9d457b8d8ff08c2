/*
 * The window's close request as the desktop shell delivers it. A listener
 * that is registered holds the close back; the page then destroys the
 * window itself once it is done. Without a registered listener the shell
 * closes on its own, so a page that never gets this far never blocks closing.
 */
import { callHostCommand, isDesktopShell } from '../storage/hostBridge.ts';

interface ShellEvent {
  preventDefault(): void;
}

interface EventBridge {
  listen(event: string, callback: (event: ShellEvent) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
}

const closeRequested = 'window:close-requested';

/** Calls `onRequest` in place of closing; gives the function that removes the listener. */
export function interceptCloseRequest(onRequest: () => void): () => void {
  if (!isDesktopShell) return () => undefined;
  const bridge = window.hostBridge as unknown as EventBridge;
  const registered = bridge.listen(closeRequested, (event) => {
    event.preventDefault();
    onRequest();
  });
  return () => {
    void registered.then((id) => bridge.unlisten(closeRequested, id)).catch(() => undefined);
  };
}

export function destroyWindow(): Promise<unknown> {
  return callHostCommand('shell:window.destroy', {});
}
