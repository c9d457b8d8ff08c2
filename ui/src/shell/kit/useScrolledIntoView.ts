/*
 * A message or a part that an action opens is brought into sight when it
 * appears and again whenever what it shows changes: its dialog or page
 * scrolls as little as needed (and no further than the dialog's button row
 * allows), so an action never seems to do nothing while its answer waits
 * below the fold.
 */
import { useEffect, useRef, type RefObject } from 'react';

/** A ref for the element; `shown` is what it shows (the element may come and go with it). */
export function useScrolledIntoView<T extends Element>(shown: unknown): RefObject<T | null> {
  const ref = useRef<T>(null);
  useEffect(() => {
    ref.current?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }, [shown]);
  return ref;
}
