/*
 * One action at a time per dialog or panel. A second start while one runs is
 * dropped even before the disabled button has been drawn, so a double click
 * never sends twice; the busy flag ends however the action ends. A failure
 * goes to `onError` when given (the caller keeps its dialog open with what
 * was typed) and is otherwise left to the action itself to show.
 */
import { useCallback, useRef, useState } from 'react';

/** Runs `work`; answers true when it ended well, false when it failed or was dropped. */
export type BusyRun = (work: () => Promise<void>, onError?: (error: unknown) => void) => Promise<boolean>;

export function useBusyAction(): [boolean, BusyRun] {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback<BusyRun>(async (work, onError) => {
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    try {
      await work();
      return true;
    } catch (error) {
      onError?.(error);
      return false;
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return [busy, run];
}
