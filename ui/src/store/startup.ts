/*
 * Start-up and the first-run overlays, in two stages. The sign-in screen
 * needs the accounts and the settings only, so those are read first and
 * `initialized` lets it show; the working data, whose size follows the
 * salon's history, is read behind it, and `workingSetLoaded` lets the pages
 * show once it is in. The seed and the PIN upgrade run before the accounts
 * are read and the cash upgrade before the working data, so each read sees
 * their rows; they fail softly, because a salon should still open when one
 * of them trips. The schema and the reads do not: without them there is
 * nothing to show. The network checks run behind start-up, never holding
 * it; the host gets what the cash balances and the long periods' figures
 * come from ready from the schema on, beside everything start-up reads,
 * without holding up what the page asks meanwhile.
 */
import type { StoreContext } from './appStore.ts';
import { activityDetails } from './activity.ts';
import { migrateLegacyPins, recomputeCashLedgerClosings } from './migrations.ts';
import { seedIfEmpty } from './seed.ts';
import { refreshSessionAfterReplace } from './session.ts';
import { loadSettingsMirrors } from './settings.ts';
import type { StartupSlice } from './sliceTypes.ts';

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
    workingSetLoaded: false,
    workingSetFailure: null,
    onboardingOpen: false,
    onboardingDone: false,
    demoOfferOpen: false,

    async init() {
      const { adapter } = get();
      await adapter.initialize();
      // The host builds those totals from now on, a stretch of rows at a time beside the reads of start-up
      // and the sign-in, rather than at their first read, so that they are ready soon after the sign-in.
      const prepared = guarded('prepareKeptTotals', () => adapter.prepareKeptTotals());
      await guarded('seedIfEmpty', async () => {
        const { seededServices } = await seedIfEmpty(adapter);
        if (seededServices && (await adapter.getSetting('demo_offer_done')) === null) set({ demoOfferOpen: true });
      });
      await guarded('migrateLegacyPins', () => migrateLegacyPins(adapter));
      await get().refreshUsers();
      await loadSettingsMirrors(context);
      // A failed read counts as not done: the tour opens rather than staying hidden.
      const onboarding = await adapter.getSetting('onboarding_done').catch(() => null);
      set({ onboardingDone: onboarding === '1' });
      await get().loadNewsCache();
      const ignore = (): void => undefined;
      get().fetchNews().catch(ignore);
      get().detectRuntime().catch(ignore);
      get().checkForUpdates(false).catch(ignore);
      set({ initialized: true });

      await guarded('recomputeCashLedgerClosings', () => recomputeCashLedgerClosings(adapter));
      try {
        await get().refreshAll();
      } catch (error) {
        set({ workingSetFailure: { error } });
        throw error;
      }
      set({ workingSetLoaded: true });
      await prepared;
    },

    openOnboarding: () => set({ onboardingOpen: true }),

    async finishOnboarding() {
      await get().adapter.setSetting('onboarding_done', '1');
      set({ onboardingOpen: false, onboardingDone: true });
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
      await refreshSessionAfterReplace(set, get);
    },
  };
}
