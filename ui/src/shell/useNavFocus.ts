/*
 * A page takes the navigation focus meant for it, once. A focus of another
 * kind stays in the store for its own page.
 */
import { useEffect, useRef } from 'react';
import { useAppStore, type NavFocus } from '../store/index.ts';

export type NavFocusKind = NavFocus['kind'];

export function useNavFocus<K extends NavFocusKind>(
  kind: K,
  handler: (focus: Extract<NavFocus, { kind: K }>) => void,
): void {
  const navFocus = useAppStore((state) => state.navFocus);
  const latestHandler = useRef(handler);
  useEffect(() => {
    latestHandler.current = handler;
  });

  useEffect(() => {
    if (navFocus === null || navFocus.kind !== kind) return;
    // Effects may run twice for one render (strict mode): only the focus still in the store is taken.
    const { navFocus: current, consumeNavFocus } = useAppStore.getState();
    if (current !== navFocus) return;
    latestHandler.current(navFocus as Extract<NavFocus, { kind: K }>);
    consumeNavFocus();
  }, [navFocus, kind]);
}
