/*
 * Which collections changed, as numbers that the pages follow. Every write
 * the store sends through its adapter moves the number of the collection it
 * touched once it has settled (a refused one too: reading again costs less
 * than missing a change); a wholesale replacement moves every number. A page
 * that reads history from the host reads it again when a number it follows
 * moves, and never otherwise.
 */
import type { StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';

export type DataVersions = Readonly<Record<string, number>>;

/** What the store notes: the collections one write touched, or every one. */
export type ChangedCollections = readonly string[] | 'all';

/** The numbers after a change; 'all' moves a shared base every collection counts from. */
export function afterChange(versions: DataVersions, changed: ChangedCollections): DataVersions {
  if (changed === 'all') return { '*': (versions['*'] ?? 0) + 1 };
  const next: Record<string, number> = { ...versions };
  for (const collection of changed) next[collection] = (next[collection] ?? 0) + 1;
  return next;
}

/** One text that changes whenever any of the collections changes. */
export function versionStamp(versions: DataVersions, collections: readonly string[]): string {
  return [versions['*'] ?? 0, ...collections.map((collection) => versions[collection] ?? 0)].join(',');
}

/** For each write of the adapter, the collections it touches. */
const touchedBy: Readonly<Record<string, (...args: never[]) => ChangedCollections>> = {
  insert: (collection: string) => [collection],
  update: (collection: string) => [collection],
  delete: (collection: string) => [collection],
  bulkInsert: (collection: string) => [collection],
  bulkDelete: (collection: string) => [collection],
  clear: (collection: string) => [collection],
  writeBatch: (steps: readonly WriteStep[]) => [...new Set(steps.map((step) => step.collection))],
  restore: () => 'all',
  loadDemoScenario: () => 'all',
};

/** The adapter, with every write reported to `changed` once it has settled; reads pass through. */
export function reportingWrites(adapter: StorageAdapter, changed: (collections: ChangedCollections) => void): StorageAdapter {
  return new Proxy(adapter, {
    get(target, name) {
      const value: unknown = Reflect.get(target, name);
      if (typeof value !== 'function') return value;
      const touched = typeof name === 'string' ? touchedBy[name] : undefined;
      if (touched === undefined) return value.bind(target);
      return async (...args: never[]): Promise<unknown> => {
        try {
          return await value.apply(target, args);
        } finally {
          changed(touched(...args));
        }
      };
    },
  });
}
