/*
 * The salon's opening hours: seven day entries, Sunday first, stored as the
 * JSON text of the normalised list in setting `salon_working_hours`. Whatever
 * the stored text holds, readers get seven well-formed entries; opening and
 * closing times are not compared here (the editor checks that).
 */
import { weekdayOf } from './dates.ts';

export interface DayHours {
  readonly closed: boolean;
  readonly open: string;
  readonly close: string;
}

export const defaultOpenTime = '09:00';
export const defaultCloseTime = '21:00';

export const settingTimePattern = /^\d{1,2}:\d{2}$/;

export function validTimeOr(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const trimmed = value.trim();
  return settingTimePattern.test(trimmed) ? trimmed : fallback;
}

const defaultDay: DayHours = { closed: false, open: defaultOpenTime, close: defaultCloseTime };

export function defaultWorkingHours(): DayHours[] {
  return Array.from({ length: 7 }, () => ({ ...defaultDay }));
}

function normalizeDay(element: unknown): DayHours {
  if (typeof element !== 'object' || element === null) return { ...defaultDay };
  const day = element as Record<string, unknown>;
  return {
    closed: typeof day.closed === 'boolean' ? day.closed : false,
    open: validTimeOr(day.open, defaultOpenTime),
    close: validTimeOr(day.close, defaultCloseTime),
  };
}

export function parseWorkingHours(text: string | null | undefined): DayHours[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text ?? '');
  } catch {
    return defaultWorkingHours();
  }
  if (!Array.isArray(parsed)) return defaultWorkingHours();
  const list: readonly unknown[] = parsed;
  return Array.from({ length: 7 }, (_, i) => normalizeDay(list[i]));
}

/** The hours of one date; a list that is not exactly seven days long counts as the defaults. */
export function workingHoursFor(hours: readonly unknown[], date: string): DayHours {
  return hours.length === 7 ? normalizeDay(hours[weekdayOf(date)]) : { ...defaultDay };
}
