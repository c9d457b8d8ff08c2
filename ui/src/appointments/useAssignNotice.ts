/*
 * The automatic assignment's notice: it stays 8 seconds after it was last
 * set, a newer one replaces it and starts the time anew, and the timer goes
 * with the page.
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AssignNotice } from './appointmentRules.ts';

export const assignNoticeMs = 8000;

export function useAssignNotice(): [AssignNotice | null, (notice: AssignNotice) => void, () => void] {
  const [notice, setNotice] = useState<AssignNotice | null>(null);
  const timer = useRef<number | undefined>(undefined);

  const dismiss = useCallback(() => {
    window.clearTimeout(timer.current);
    setNotice(null);
  }, []);

  const show = useCallback((next: AssignNotice) => {
    window.clearTimeout(timer.current);
    setNotice(next);
    timer.current = window.setTimeout(() => setNotice(null), assignNoticeMs);
  }, []);

  useEffect(() => () => window.clearTimeout(timer.current), []);
  return [notice, show, dismiss];
}
