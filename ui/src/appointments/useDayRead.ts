/*
 * The page's own read of the selected day, so that a day the host could not
 * read shows its failure instead of passing for a day without appointments.
 * An answer for a day that is no longer selected is dropped.
 */
import { useEffect, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { errorText } from '../shell/kit/errorText.ts';

/** The failure of the latest read of the selected day, or null once it was read. */
export function useDayRead(): string | null {
  const selectedDate = useAppStore((s) => s.selectedDate);
  const refreshAppointments = useAppStore((s) => s.refreshAppointments);
  const [failure, setFailure] = useState<{ date: string; error: string } | null>(null);

  useEffect(() => {
    let live = true;
    refreshAppointments().then(
      () => live && setFailure(null),
      (error: unknown) => live && setFailure({ date: selectedDate, error: errorText(error) }),
    );
    return () => {
      live = false;
    };
  }, [refreshAppointments, selectedDate]);

  return failure !== null && failure.date === selectedDate ? failure.error : null;
}
