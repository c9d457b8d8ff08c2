/*
 * Coming birthdays: matched by month and day whatever the year of birth,
 * counted in local calendar days from today's midnight. A day that the
 * coming year does not have (29 February of a common year, 31 April) gives
 * no count rather than a neighbouring day.
 */
import type { CustomerRecord } from '../store/records.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';

export const defaultBirthdayWindowDays = 7;
export const birthdayWindowMaxDays = 30;

const dayMs = 86_400_000;
const birthdayPattern = /(\d{4})?-(\d{1,2})-(\d{1,2})/;

function monthAndDay(birthday: string | null | undefined): { month: number; day: number } | null {
  if (!birthday) return null;
  const match = birthdayPattern.exec(birthday.trim());
  if (!match) return null;
  return { month: Number(match[2]), day: Number(match[3]) };
}

export function localMidnightToday(): Date {
  const now = new Date();
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

/** Days from `today` (a local midnight) to the next birthday, 0 for today; null when there is none. */
export function daysUntilBirthday(birthday: string | null | undefined, today: Date): number | null {
  const parts = monthAndDay(birthday);
  if (!parts) return null;
  const { month, day } = parts;
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  let candidate = new Date(today.getFullYear(), month - 1, day);
  if (candidate.getTime() < today.getTime()) candidate = new Date(today.getFullYear() + 1, month - 1, day);
  if (candidate.getMonth() !== month - 1) return null;
  // Rounding absorbs the 23- and 25-hour days of clock changes.
  return Math.round((candidate.getTime() - today.getTime()) / dayMs);
}

/** "DD/MM", or empty text. */
export function birthdayDayMonth(birthday: string | null | undefined): string {
  const parts = monthAndDay(birthday);
  if (!parts) return '';
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(parts.day)}/${pad(parts.month)}`;
}

/** A typed window: a base-10 integer clamped to 0..30, or null for text that is no number. */
export function parseBirthdayWindow(text: string): number | null {
  const value = Number.parseInt(text, 10);
  if (Number.isNaN(value)) return null;
  return Math.min(birthdayWindowMaxDays, Math.max(0, value));
}

export interface BirthdayEntry {
  readonly customer: CustomerRecord;
  readonly days: number;
}

const arabicCollator = new Intl.Collator('ar');

/** Active customers whose birthday falls within `windowDays` of today, soonest first, then by name. */
export function comingBirthdays(
  customers: readonly CustomerRecord[],
  today: Date,
  windowDays: number,
): BirthdayEntry[] {
  const entries: BirthdayEntry[] = [];
  for (const customer of customers) {
    if (customer.id === walkInCustomerId || customer.is_archived) continue;
    const days = daysUntilBirthday(typeof customer.birthday === 'string' ? customer.birthday : null, today);
    if (days !== null && days <= windowDays) entries.push({ customer, days });
  }
  return entries.sort(
    (a, b) => a.days - b.days || arabicCollator.compare(String(a.customer.name ?? ''), String(b.customer.name ?? '')),
  );
}

export function birthdayNearness(days: number): string {
  if (days === 0) return 'اليوم';
  if (days === 1) return 'غداً';
  if (days <= 7) return 'هذا الأسبوع';
  return 'قريباً';
}
