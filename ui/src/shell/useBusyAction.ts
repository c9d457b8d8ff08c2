/*
 * One store action at a time per dialog. A second start while one runs is
 * ignored even before the disabled button has been drawn, so a double click
 * never sends twice; the busy flag ends however the action ends.
 */
import { useCallback, useRef, useState } from 'react';

export function useBusyAction(): [boolean, (work: () => Promise<void>) => Promise<void>] {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return [busy, run];
}
