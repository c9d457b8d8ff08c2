/*
 * Reading through the storage adapter for a page: the answer of the latest
 * request only (one that ends after the page moved on is dropped), and a
 * failure shown with its text instead of a spinner that never stops. A
 * followed read is made again when a collection it names changes; the page
 * keeps showing the previous answer until the new one is in.
 */
import { useEffect, useState } from 'react';
import { useAppStore } from '../../store/index.ts';
import { versionStamp } from '../../store/dataVersions.ts';
import type { Loaded } from './loaded.ts';

const failureText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** `load` must be stable between renders (useCallback) unless a new read is wanted. */
export function useLoaded<T>(load: () => Promise<T>, stamp = ''): Loaded<T> {
  const [state, setState] = useState<{ load: () => Promise<T>; loaded: Loaded<T> }>({ load, loaded: { kind: 'loading' } });
  // A new request shows as loading at once, not with the previous answer; a new stamp keeps it.
  const loaded = state.load === load ? state.loaded : ({ kind: 'loading' } as const);

  useEffect(() => {
    let live = true;
    load().then(
      (value) => live && setState({ load, loaded: { kind: 'done', value } }),
      (error: unknown) => live && setState({ load, loaded: { kind: 'failed', error: failureText(error) } }),
    );
    return () => {
      live = false;
    };
  }, [load, stamp]);

  return loaded;
}

/** `useLoaded`, read again whenever one of `collections` changes. */
export function useFollowedLoad<T>(collections: readonly string[], load: () => Promise<T>): Loaded<T> {
  const stamp = useAppStore((state) => versionStamp(state.dataVersions, collections));
  return useLoaded(load, stamp);
}

/** The latest answer, kept while a new request is read, so that what it shows does not blink away. */
export function useLastAnswer<T>(loaded: Loaded<T>): T | undefined {
  const [kept, setKept] = useState<T | undefined>(undefined);
  if (loaded.kind === 'done' && loaded.value !== kept) setKept(loaded.value);
  return loaded.kind === 'done' ? loaded.value : kept;
}

/** What a page shows while its data is read; `data-testid=loading` marks it for the window tests. */
export function Loading({ text }: { readonly text: string }) {
  return <p className="p-6 text-center text-slate-500" data-testid="loading">{text}</p>;
}

export function LoadFailure({ error }: { readonly error: string }) {
  return (
    <p className="rounded-lg bg-red-50 p-4 text-red-700" role="alert">
      تعذّر تحميل البيانات: {error}
    </p>
  );
}
