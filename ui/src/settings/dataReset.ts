/*
 * Emptying the business data: the host keeps users, currencies, rates and
 * settings and puts the walk-in customer back; the store then reloads, and
 * the wipe becomes the first entry of the emptied activity log.
 */
import { callHostCommand } from '../storage/hostBridge.ts';
import { activityDetails, type AppStore, useAppStore } from '../store/index.ts';

export async function wipeBusinessDataAndRefresh(store: AppStore = useAppStore): Promise<void> {
  await callHostCommand('wipe_business_data', {});
  await store.getState().refreshAll();
  await store.getState().logActivity('wipe', 'system', undefined, activityDetails.businessDataWiped);
}
