/*
 * Signing in and out. The PIN alone picks the account, so the first active
 * row in read order that the PIN opens wins. A plain PIN that still opens an
 * account is replaced by its hash on the way in. `currentUser` keeps the row
 * as the adapter gave it, not the normalised copy of `users`.
 */
import { verifyPin } from '../users/pin.ts';
import type { StoreContext, StoreGet, StoreSet } from './appStore.ts';
import type { SessionSlice } from './sliceTypes.ts';

const storedText = (value: unknown): string | null => (typeof value === 'string' ? value : null);

export function createSessionSlice({ set, get }: StoreContext): SessionSlice {
  return {
    currentUser: null,

    async login(pin) {
      const { adapter } = get();
      const rows = await adapter.getAll('users');
      for (const row of rows) {
        if (!row.is_active) continue;
        const check = verifyPin(storedText(row.pin_hash), pin);
        if (!check.match) continue;
        let user = row;
        if (check.needsMigration) {
          try {
            await adapter.update('users', String(row.id), { pin_hash: check.hashed });
            user = { ...row, pin_hash: check.hashed };
          } catch {
            // The plain PIN keeps working; the next sign-in tries again.
          }
        }
        // The tour is decided with the sign-in itself, so it never opens over a page already in use.
        set({ currentUser: user, onboardingOpen: get().onboardingOpen || !get().onboardingDone });
        await get().logActivity('login', 'user', String(user.id), String(user.display_name ?? ''));
        return true;
      }
      return false;
    },

    logout() {
      set({ currentUser: null, currentPage: 'dashboard', navFocus: null });
    },
  };
}

/**
 * After the whole data set was replaced: keeps the signed-in person signed in
 * when the fresh `users` list still holds them (same id, else an active row
 * with the same user name, else one with the same role); otherwise signs out.
 */
export function refreshCurrentUser(set: StoreSet, get: StoreGet): void {
  const { currentUser, users } = get();
  if (currentUser === null) return;
  const found =
    users.find((row) => row.id === currentUser.id) ??
    users.find((row) => row.is_active && row.username === currentUser.username) ??
    users.find((row) => row.is_active && row.role === currentUser.role);
  if (found !== undefined) set({ currentUser: found });
  else set({ currentUser: null, currentPage: 'dashboard', navFocus: null });
}

/**
 * After a restore or the demo replaced the data: the signed-in person as `refreshCurrentUser` keeps them, and,
 * when that is now another account, the tour decided from the new settings as that account's sign-in would.
 */
export async function refreshSessionAfterReplace(set: StoreSet, get: StoreGet): Promise<void> {
  const before = get().currentUser?.id;
  const onboardingDone = (await get().adapter.getSetting('onboarding_done').catch(() => null)) === '1';
  refreshCurrentUser(set, get);
  const now = get().currentUser;
  const newAccount = now !== null && now.id !== before;
  set({ onboardingDone, onboardingOpen: get().onboardingOpen || (newAccount && !onboardingDone) });
}
