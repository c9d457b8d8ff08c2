/*
 * A followed read whose answer stays on screen while the same view reads
 * again with other bounds (a longer window, the closing just made), so a
 * list does not empty and jump; another key (another day, another filter)
 * shows as loading, never with the figures of the one before.
 */
import { useState } from 'react';
import { useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import type { Loaded } from '../shell/kit/loaded.ts';

export function useKeptLoad<T>(collections: readonly string[], key: string, load: () => Promise<T>): Loaded<T> {
  const loaded = useFollowedLoad(collections, load);
  const [kept, setKept] = useState<{ readonly key: string; readonly value: T } | null>(null);
  if (loaded.kind === 'done' && (kept === null || kept.key !== key || kept.value !== loaded.value)) setKept({ key, value: loaded.value });
  if (loaded.kind === 'loading' && kept !== null && kept.key === key) return { kind: 'done', value: kept.value };
  return loaded;
}
