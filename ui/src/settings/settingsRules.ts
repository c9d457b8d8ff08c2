/*
 * The settings page's own checks: the salon's contact numbers, the number
 * of automatic backups kept, and the working-hours table before it is
 * stored. Working hours are advisory; these checks only keep the table
 * readable (valid times, opening before closing).
 */
import { weekdayNames } from '../store/dates.ts';
import { timeToMinutes } from '../store/time.ts';
import { type DayHours, settingTimePattern as workingTimePattern } from '../store/workingHours.ts';

export { workingTimePattern };

const phonePattern = /^[+\d][\d\s\-()]{5,19}$/;

/** Empty (after trimming) or "+"/a digit followed by 5 to 19 digits, spaces, dashes or brackets. */
export function isValidSalonPhone(text: string): boolean {
  const trimmed = text.trim();
  return trimmed === '' || phonePattern.test(trimmed);
}

export interface SalonNumbers {
  readonly ownerMobile: string;
  readonly ownerWhatsapp: string;
  readonly salonPhone: string;
}

const numberChecks: ReadonlyArray<[keyof SalonNumbers, string]> = [
  ['ownerMobile', 'رقم الموبايل غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط'],
  ['ownerWhatsapp', 'رقم واتساب غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط'],
  ['salonPhone', 'رقم الصالون/واتساب غير صالح — استخدم أرقاماً ورموز الهاتف المعتادة فقط'],
];

export function salonNumbersError(numbers: SalonNumbers): string | null {
  const failed = numberChecks.find(([field]) => !isValidSalonPhone(numbers[field]));
  return failed === undefined ? null : failed[1];
}

export const defaultBackupCount = 7;

/** The leading base-10 integer of the text (7 without one), held within 3 to 30. */
export function backupCountFrom(text: string): number {
  const n = Number.parseInt(text, 10);
  return Number.isNaN(n) ? defaultBackupCount : Math.min(30, Math.max(3, n));
}

/** The first open day, Sunday first, whose times are malformed or out of order; null when all pass. */
export function workingHoursError(days: readonly DayHours[]): string | null {
  for (const [i, day] of days.entries()) {
    if (day.closed) continue;
    const name = weekdayNames[i] ?? '';
    if (!workingTimePattern.test(day.open) || !workingTimePattern.test(day.close)) {
      return `تحقّق من وقت ${name} — الصيغة غير صالحة (HH:MM).`;
    }
    if (timeToMinutes(day.open) >= timeToMinutes(day.close)) return `وقت فتح ${name} يجب أن يسبق وقت الإغلاق.`;
  }
  return null;
}

export function copyDayToAll(days: readonly DayHours[], from: number): DayHours[] {
  const source = days[from];
  return source === undefined ? [...days] : days.map(() => ({ ...source }));
}
