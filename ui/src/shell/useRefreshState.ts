/*
 * The state of a manual refresh button: busy while it runs, then a result
 * line for two and a half seconds, then idle again.
 */
import { useEffect, useRef, useState } from 'react';

export type RefreshState = 'idle' | 'busy' | 'ok' | 'failed';

const resultShownMs = 2500;

export function useRefreshState(): [RefreshState, (run: () => Promise<boolean>) => Promise<void>] {
  const [state, setState] = useState<RefreshState>('idle');
  const timer = useRef<number | undefined>(undefined);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      window.clearTimeout(timer.current);
    };
  }, []);

  const refresh = async (run: () => Promise<boolean>) => {
    window.clearTimeout(timer.current);
    setState('busy');
    let ok = false;
    try {
      ok = await run();
    } finally {
      if (live.current) {
        setState(ok ? 'ok' : 'failed');
        timer.current = window.setTimeout(() => setState('idle'), resultShownMs);
      }
    }
  };
  return [state, refresh];
}
