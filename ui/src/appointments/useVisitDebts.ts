/*
 * The debts left on one visit, paid ones too, for a dialog that weighs what
 * was already repaid: read when it opens and again when the debts change.
 * Nothing is read for a null visit.
 */
import { useCallback } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import type { Loaded } from '../shell/kit/loaded.ts';

const followed = ['debts'];

export function useVisitDebts(appointmentId: string | null): Loaded<readonly Row[]> {
  const readVisitDebts = useAppStore((s) => s.readVisitDebts);
  const load = useCallback(
    async (): Promise<readonly Row[]> => (appointmentId === null ? [] : readVisitDebts(appointmentId)),
    [appointmentId, readVisitDebts],
  );
  return useFollowedLoad(followed, load);
}
