/*
 * How the activity-log page reads the log: labels and badge colours of the
 * recorded actions and record kinds (unknown codes show raw), the purge's
 * periods, and the date-time shown per entry.
 */

export const activityActionLabels: Readonly<Record<string, string>> = {
  create: 'إنشاء',
  update: 'تعديل',
  delete: 'حذف',
  login: 'تسجيل دخول',
  logout: 'تسجيل خروج',
  complete: 'إتمام',
  close_day: 'إغلاق يومي',
  backup: 'نسخ احتياطي',
  restore: 'استعادة',
};

const slateBadge = 'bg-slate-100 text-slate-700';

export const activityActionStyles: Readonly<Record<string, string>> = {
  create: 'bg-green-100 text-green-800',
  update: 'bg-blue-100 text-blue-800',
  delete: 'bg-red-100 text-red-800',
  login: 'bg-indigo-100 text-indigo-800',
  logout: slateBadge,
  complete: 'bg-emerald-100 text-emerald-800',
  close_day: 'bg-amber-100 text-amber-800',
  backup: 'bg-cyan-100 text-cyan-800',
  restore: 'bg-purple-100 text-purple-800',
};

export const activityEntityLabels: Readonly<Record<string, string>> = {
  appointment: 'موعد',
  expense: 'مصروف',
  advance: 'سلفة',
  barber: 'حلاق',
  service: 'خدمة',
  customer: 'زبون',
  package: 'باقة',
  debt: 'دين',
  user: 'مستخدم',
  system: 'النظام',
};

const own = (table: Readonly<Record<string, string>>, code: string): string | undefined =>
  Object.hasOwn(table, code) ? table[code] : undefined;

export const actionLabel = (code: string): string => own(activityActionLabels, code) ?? code;
export const actionStyle = (code: string): string => own(activityActionStyles, code) ?? slateBadge;
export const entityLabel = (code: string): string => own(activityEntityLabels, code) ?? code;

export const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The distinct record kinds of the log, in order of first appearance. */
export const purgePeriods = [
  { days: 7, label: 'أسبوع' },
  { days: 30, label: 'شهر' },
  { days: 90, label: 'ثلاثة أشهر' },
] as const;

export type PurgeDays = (typeof purgePeriods)[number]['days'];

const two = (n: number): string => String(n).padStart(2, '0');

/** "dd/mm/yyyy HH:MM" in local time; a text that is no date comes back unchanged. */
export function formatDateTime(iso: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
