/*
 * What the desktop shell tells about itself (portable mode, version) and the
 * check for a newer release. A check that found something or found nothing
 * is stamped, and the next unforced check waits six hours; a failed check is
 * not, so the next start asks again. None of this fails its caller.
 */
import { type HostCommands, hostCommands } from '../storage/hostCommands.ts';
import type { StoreContext } from './appStore.ts';
import { storedNumber } from './news.ts';
import type { UpdateSlice, UpdateStatus } from './sliceTypes.ts';

export const updateCheckInterval = 360 * 60 * 1000;

export const browserUpdateReason = 'بيئة التطوير في المتصفح لا تدعم التحديث';

/** Asks the shell's updater; never fails. */
export async function fetchUpdateStatus(inShell: boolean, commands: HostCommands = hostCommands): Promise<UpdateStatus> {
  if (!inShell) return { kind: 'failed', reason: browserUpdateReason };
  try {
    const update = await commands.checkForUpdate();
    if (update === null) return { kind: 'up-to-date' };
    return {
      kind: 'available',
      info: {
        version: update.version,
        current: update.currentVersion,
        notes: update.body ?? '',
        date: update.date ?? '',
      },
      raw: update,
    };
  } catch (error) {
    return { kind: 'failed', reason: error instanceof Error ? error.message : String(error) };
  }
}

export function createUpdateSlice({ set, get, env }: StoreContext): UpdateSlice {
  return {
    isPortable: false,
    appVersion: '1.3.0',
    updateAvailable: null,
    updateRaw: null,
    updateOpen: false,
    updateDismissedVersion: '',

    async detectRuntime() {
      if (!env.isDesktopShell) return;
      try {
        const paths = await env.hostCommands.getDataPaths();
        set({ isPortable: paths.is_portable });
      } catch {
        // Not knowing means not portable.
      }
      try {
        const version = await env.hostCommands.appVersion();
        if (version !== null && version !== '') set({ appVersion: version });
      } catch {
        // The built-in version stays.
      }
    },

    async checkForUpdates(force = false) {
      if (!env.isDesktopShell) return 'failed';
      try {
        const { adapter } = get();
        if (!force) {
          const last = storedNumber(await adapter.getSetting('update_last_check'));
          if (Date.now() - last < updateCheckInterval) return 'skipped';
        }
        const status = await env.fetchUpdateStatus();
        if (status.kind === 'available') {
          await adapter.setSetting('update_last_check', String(Date.now()));
          const dismissed = (await adapter.getSetting('update_dismissed_version')) ?? '';
          set({ updateAvailable: status.info, updateRaw: status.raw, updateDismissedVersion: dismissed });
          return 'available';
        }
        if (status.kind === 'up-to-date') {
          await adapter.setSetting('update_last_check', String(Date.now()));
          return 'up-to-date';
        }
        return 'failed';
      } catch {
        return 'failed';
      }
    },

    openUpdate: () => set({ updateOpen: true }),
    closeUpdate: () => set({ updateOpen: false }),

    async dismissUpdate() {
      const version = get().updateAvailable?.version ?? '';
      try {
        await get().adapter.setSetting('update_dismissed_version', version);
      } catch {
        // Hidden for this session all the same.
      }
      set({ updateDismissedVersion: version });
    },
  };
}
