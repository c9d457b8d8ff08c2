/*
 * Calendar dates as the database keeps them: "YYYY-MM-DD" texts on the local
 * calendar. Day arithmetic goes through a local Date at midnight so that a
 * daylight-saving change never shifts the day.
 */

export const weekdayNames: readonly string[] = [
  'الأحد',
  'الإثنين',
  'الثلاثاء',
  'الأربعاء',
  'الخميس',
  'الجمعة',
  'السبت',
];

export const monthNames: readonly string[] = [
  'كانون الثاني',
  'شباط',
  'آذار',
  'نيسان',
  'أيار',
  'حزيران',
  'تموز',
  'آب',
  'أيلول',
  'تشرين الأول',
  'تشرين الثاني',
  'كانون الأول',
];

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** A moment's date on the local calendar, as "YYYY-MM-DD". */
export function formatLocalDate(d: Date): string {
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

/** The start of a "YYYY-MM-DD" day on the local calendar. */
function localMidnight(date: string): Date {
  const [year = NaN, month = NaN, day = NaN] = date.split('-').map(Number);
  return new Date(year, month - 1, day);
}

/** Today on the local calendar: the date the salon works in, not UTC's. */
export function todayLocalDate(): string {
  return formatLocalDate(new Date());
}

/** 0 for Sunday to 6 for Saturday. */
export function weekdayOf(date: string): number {
  return localMidnight(date).getDay();
}

/** The date `n` days later; `n` may be negative. */
export function addDays(date: string, n: number): string {
  const d = localMidnight(date);
  d.setDate(d.getDate() + n);
  return formatLocalDate(d);
}

/** For example "الجمعة 3 أيار 2024". */
export function formatLongDate(date: string): string {
  const d = localMidnight(date);
  return `${weekdayNames[d.getDay()] ?? ''} ${d.getDate()} ${monthNames[d.getMonth()] ?? ''} ${d.getFullYear()}`;
}
