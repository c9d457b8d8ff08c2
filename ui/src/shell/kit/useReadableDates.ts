/*
 * Whether a form's date fields all hold a date they can read. A form saves
 * only while they do: otherwise it would save the last date that was read
 * in place of what stands in the field.
 */
import { useCallback, useRef, useState } from 'react';

export interface ReadableDates {
  readonly allReadable: boolean;
  /** The `onReadable` of one date field; the same function for the same name. */
  readonly reportFor: (field: string) => (readable: boolean) => void;
}

/** What a form says when it refuses to save over a date it cannot read. */
export const unreadableDateText = 'التاريخ غير صحيح — اكتبه يوم/شهر/سنة';

export function useReadableDates(): ReadableDates {
  const [unreadable, setUnreadable] = useState<ReadonlySet<string>>(() => new Set());
  const reporters = useRef(new Map<string, (readable: boolean) => void>());
  const reportFor = useCallback((field: string) => {
    let report = reporters.current.get(field);
    if (report === undefined) {
      report = (readable: boolean) =>
        setUnreadable((current) => {
          if (current.has(field) !== readable) return current;
          const next = new Set(current);
          if (readable) next.delete(field);
          else next.add(field);
          return next;
        });
      reporters.current.set(field, report);
    }
    return report;
  }, []);
  return { allReadable: unreadable.size === 0, reportFor };
}
