/*
 * The interface's one store, made when the script loads over the storage the
 * page runs on. Screens observe `useAppStore`; other code reads
 * `useAppStore.getState()`.
 */
import { createStorageAdapter } from '../storage/createStorageAdapter.ts';
import { createAppStore } from './createAppStore.ts';

export { createAppStore, type AppStore } from './createAppStore.ts';
export type { AppData, AppState, StoreContext, StoreEnvironment, StoreGet, StoreSet } from './appStore.ts';
export type { BarberRecord, CustomerRecord, UserRecord } from './records.ts';
export { activityDetails } from './activity.ts';
export { newsFetchInterval } from './news.ts';
export { refreshCurrentUser } from './session.ts';
export { defaultSalonName } from './settings.ts';
export { seedIfEmpty, type SeedResult } from './seed.ts';
export { migrateLegacyPins, recomputeCashLedgerClosings } from './migrations.ts';
export { fetchUpdateStatus, updateCheckInterval } from './update.ts';
export type {
  ActivityAction,
  ActivityEntityType,
  NavFocus,
  UpdateCheckOutcome,
  UpdateInfo,
  UpdateStatus,
  WaTemplates,
} from './sliceTypes.ts';

export const useAppStore = createAppStore(createStorageAdapter());
