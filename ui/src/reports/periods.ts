/*
 * Report periods: inclusive date ranges counted from today's local date.
 * Bounds are "YYYY-MM-DD" texts, so a record is inside when
 * from <= date <= to compares as text.
 */
import { addDays, formatLocalDate, weekdayOf } from '../store/dates.ts';

export { formatLocalDate };

export interface PeriodRange {
  readonly from: string;
  readonly to: string;
}

export type PeriodKey = 'today' | 'week' | 'month' | 'all' | 'custom';

/** Counted from today's local date. */
export function periodRange(period: PeriodKey, from: string, to: string): PeriodRange {
  return periodRangeOn(formatLocalDate(new Date()), period, from, to);
}

/** The same periods counted from another day, as the period report counts from the day on screen. */
export function periodRangeOn(today: string, period: PeriodKey, from: string, to: string): PeriodRange {
  switch (period) {
    case 'today':
      return { from: today, to: today };
    case 'week':
      // Weeks start on Sunday.
      return { from: addDays(today, -weekdayOf(today)), to: today };
    case 'month':
      return { from: `${today.slice(0, 8)}01`, to: today };
    case 'all':
      return { from: '0000-01-01', to: '9999-12-31' };
    default:
      return { from, to };
  }
}

export function inPeriod(range: PeriodRange, date: string): boolean {
  return range.from <= date && date <= range.to;
}
