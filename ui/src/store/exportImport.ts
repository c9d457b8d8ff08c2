/*
 * The whole data set out and back in. The export reads the collections one
 * after the other in the fixed collection order and logs itself only after
 * reading, so a backup never holds its own entry. The restore replaces every
 * collection on the host first; only when that succeeded is the entry written
 * (into the restored data, under the person signed in before) and the store
 * reloaded, so a refused restore leaves everything as it was. Data whose
 * collections are not lists of rows is refused before anything is sent
 * (`backupDataProblem`).
 */
import { backupAppId, backupDataOf, backupDataProblem, backupVersion } from '../settings/backupDocument.ts';
import { allowedCollections } from '../storage/collections.ts';
import type { Row } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { nowIso } from './ids.ts';
import { refreshSessionAfterReplace } from './session.ts';
import type { ExportImportActions } from './sliceTypes.ts';

export function createExportImportActions({ set, get }: StoreContext): ExportImportActions {
  return {
    async exportAll() {
      const data: Record<string, Row[]> = {};
      for (const collection of allowedCollections) data[collection] = await get().adapter.readAll(collection);
      await get().logActivity('backup', 'system');
      return { app: backupAppId, version: backupVersion, exported_at: nowIso(), data };
    },

    async importAll(document) {
      const data = backupDataOf(document);
      const problem = backupDataProblem(data);
      if (problem !== null) throw new Error(problem);
      await get().adapter.restore(data);
      await get().logActivity('restore', 'system');
      await get().refreshAll();
      await refreshSessionAfterReplace(set, get);
    },
  };
}
