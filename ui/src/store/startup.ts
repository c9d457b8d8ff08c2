/*
 * Start-up and the first-run overlays. The seed and the interface's upgrades
 * run before the first load, so that load already sees their rows; they fail
 * softly, because a salon should still open when one of them trips. The
 * schema, the load and the settings reads do not: without them there is
 * nothing to show. The network checks run behind start-up, never holding it.
 */
import type { StoreContext } from './appStore.ts';
import { activityDetails } from './activity.ts';
import { migrateLegacyPins, recomputeCashLedgerClosings } from './migrations.ts';
import { seedIfEmpty } from './seed.ts';
import { refreshCurrentUser } from './session.ts';
import { loadSettingsMirrors } from './settings.ts';

export interface StartupSlice {
  /** Set once, as the last step of `init`. */
  initialized: boolean;
  onboardingOpen: boolean;
  demoOfferOpen: boolean;
  init(): Promise<void>;
  openOnboarding(): void;
  finishOnboarding(): Promise<void>;
  /** Closes the first-run demo offer, loading the demo salon first when asked. */
  closeDemoOffer(load: boolean): Promise<void>;
  /** Replaces the working data with the demo salon. */
  loadDemoScenario(): Promise<void>;
}

async function guarded(label: string, run: () => Promise<void>): Promise<void> {
  try {
    await run();
  } catch (error) {
    console.error(`${label} failed:`, error);
  }
}

export function createStartupSlice(context: StoreContext): StartupSlice {
  const { set, get } = context;
  return {
    initialized: false,
    onboardingOpen: false,
    demoOfferOpen: false,

    async init() {
      const { adapter } = get();
      await adapter.initialize();
      await guarded('seedIfEmpty', async () => {
        const { seededServices } = await seedIfEmpty(adapter);
        if (seededServices && (await adapter.getSetting('demo_offer_done')) === null) set({ demoOfferOpen: true });
      });
      await guarded('migrateLegacyPins', () => migrateLegacyPins(adapter));
      await guarded('recomputeCashLedgerClosings', () => recomputeCashLedgerClosings(adapter));
      await get().refreshAll();
      await loadSettingsMirrors(context);
      await get().loadNewsCache();
      const ignore = (): void => undefined;
      get().fetchNews().catch(ignore);
      get().detectRuntime().catch(ignore);
      get().checkForUpdates(false).catch(ignore);
      set({ initialized: true });
    },

    openOnboarding: () => set({ onboardingOpen: true }),

    async finishOnboarding() {
      await get().adapter.setSetting('onboarding_done', '1');
      set({ onboardingOpen: false });
    },

    async closeDemoOffer(load) {
      if (load) await get().loadDemoScenario();
      await get().adapter.setSetting('demo_offer_done', '1');
      set({ demoOfferOpen: false });
    },

    async loadDemoScenario() {
      await get().adapter.loadDemoScenario();
      await get().logActivity('restore', 'system', undefined, activityDetails.demoLoaded);
      await get().refreshAll();
      refreshCurrentUser(set, get);
    },
  };
}
