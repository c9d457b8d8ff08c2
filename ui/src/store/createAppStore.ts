/*
 * Makes the store over one storage adapter. The page makes it once, at load;
 * tests make one per case over the real host. The environment defaults to
 * the page's own: the host commands over the shell bridge, the maker's news
 * feed and the shell's updater.
 */
import { create } from 'zustand';
import { fetchNewsFeed } from '../shell/newsFeed.ts';
import { isDesktopShell } from '../storage/hostBridge.ts';
import { hostCommands } from '../storage/hostCommands.ts';
import type { StorageAdapter } from '../storage/storageAdapter.ts';
import { createActivitySlice } from './activity.ts';
import { createActivityReads } from './activityReads.ts';
import { createCatalogueActions } from './catalogueActions.ts';
import { createCustomerActions } from './customerActions.ts';
import { createCustomerListActions } from './customerListActions.ts';
import { createExportImportActions } from './exportImport.ts';
import { createHostActions } from './hostActions.ts';
import { createPhotoActions } from './photoActions.ts';
import { createStaffActions } from './staffActions.ts';
import { createStaffReads } from './staffReads.ts';
import { createUserActions } from './userActions.ts';
import { type AppState, emptyAppData, type StoreContext, type StoreEnvironment } from './appStore.ts';
import { afterChange, reportingWrites, type ChangedCollections } from './dataVersions.ts';
import { todayLocalDate } from './dates.ts';
import { refusingNonFinite } from './finiteValues.ts';
import { createMoneySlice } from './moneyActions.ts';
import { createNavigationSlice } from './navigation.ts';
import { createNewsSlice } from './news.ts';
import { createRefreshSlice } from './refresh.ts';
import { createSessionSlice } from './session.ts';
import { createSettingsSlice } from './settings.ts';
import { createStartupSlice } from './startup.ts';
import { createUpdateSlice, fetchUpdateStatus } from './update.ts';
import { createVisitSlice } from './visitActions.ts';

const pageEnvironment: StoreEnvironment = {
  isDesktopShell,
  hostCommands,
  fetchNewsFeed: () => fetchNewsFeed(),
  fetchUpdateStatus: () => fetchUpdateStatus(isDesktopShell, hostCommands),
};

export function createAppStore(adapter: StorageAdapter, environment: Partial<StoreEnvironment> = {}) {
  const env: StoreEnvironment = { ...pageEnvironment, ...environment };
  return create<AppState>()((set, get) => {
    const context: StoreContext = { set, get, env };
    const noteChanged = (collections: ChangedCollections): void =>
      set((state) => ({ dataVersions: afterChange(state.dataVersions, collections) }));
    return {
      adapter: reportingWrites(refusingNonFinite(adapter), noteChanged),
      dataVersions: {},
      noteChanged,
      ...emptyAppData(),
      ...createStartupSlice(context),
      ...createRefreshSlice(context, todayLocalDate()),
      ...createSessionSlice(context),
      ...createNavigationSlice(context),
      ...createSettingsSlice(context),
      ...createActivitySlice(context),
      ...createActivityReads(context),
      ...createNewsSlice(context),
      ...createUpdateSlice(context),
      ...createUserActions(context),
      ...createStaffActions(context),
      ...createStaffReads(context),
      ...createCatalogueActions(context),
      ...createCustomerActions(context),
      ...createCustomerListActions(context),
      ...createPhotoActions(context),
      ...createExportImportActions(context),
      ...createHostActions(context),
      ...createMoneySlice(context),
      ...createVisitSlice(context),
    };
  });
}

export type AppStore = ReturnType<typeof createAppStore>;
