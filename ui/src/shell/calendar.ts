/*
 * The month grid of the header's calendar. Weeks start on Saturday, as they
 * do in the salons this program serves.
 */

/** Column 0..6 of a weekday (Sunday = 0) in a Saturday-first week. */
export function saturdayFirstIndex(weekday: number): number {
  return (weekday + 1) % 7;
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** YYYY-MM-DD of a day given by year, month index 0..11 and day of the month. */
export function toIsoDate(year: number, monthIndex: number, day: number): string {
  return `${year}-${pad2(monthIndex + 1)}-${pad2(day)}`;
}

export interface MonthView {
  readonly year: number;
  /** 0..11 */
  readonly monthIndex: number;
}

/** The month `step` months after `month`, across year ends. */
export function shiftMonth({ year, monthIndex }: MonthView, step: number): MonthView {
  const total = year * 12 + monthIndex + step;
  return { year: Math.floor(total / 12), monthIndex: ((total % 12) + 12) % 12 };
}

export interface MonthGrid {
  /** Empty cells before the first day. */
  readonly leadingBlanks: number;
  /** Every day of the month as YYYY-MM-DD, in order. */
  readonly days: readonly string[];
}

export function monthGrid({ year, monthIndex }: MonthView): MonthGrid {
  const length = new Date(year, monthIndex + 1, 0).getDate();
  return {
    leadingBlanks: saturdayFirstIndex(new Date(year, monthIndex, 1).getDay()),
    days: Array.from({ length }, (_, i) => toIsoDate(year, monthIndex, i + 1)),
  };
}
