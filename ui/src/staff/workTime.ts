/*
 * Worked and scheduled minutes of a barber's day, from the clock times of
 * attendance rows and the barber's own hours. A shift that ends before it
 * starts ran past midnight.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { weekdayOf } from '../store/dates.ts';
import { numberOf } from '../store/rowReaders.ts';
import { roundHalfUp } from '../store/money.ts';

const minutesPerDay = 1_440;

/** Minutes since midnight of an "H:MM" or "HH:MM" text (anything may follow); no range check. */
export function parseClockMinutes(value: unknown): number | undefined {
  if (typeof value !== 'string') return undefined;
  const match = /^(\d{1,2}):(\d{2})/.exec(value.trim());
  return match ? Number(match[1]) * 60 + Number(match[2]) : undefined;
}

/** For example "45 د", "8 س", "7 س 30 د", "−1 س 15 د"; "—" when unknown. */
export function formatWorkDuration(minutes: number | null | undefined): string {
  if (typeof minutes !== 'number' || Number.isNaN(minutes)) return '—';
  const rounded = roundHalfUp(minutes);
  const sign = rounded < 0 ? '−' : '';
  const total = Math.abs(rounded);
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  if (hours === 0) return `${sign}${rest} د`;
  if (rest === 0) return `${sign}${hours} س`;
  return `${sign}${hours} س ${rest} د`;
}

function spanMinutes(start: number, end: number): number {
  const span = end - start;
  return span < 0 ? span + minutesPerDay : span;
}

export function attendanceWorkedMinutes(row: Row): number | undefined {
  const checkIn = parseClockMinutes(row.check_in);
  const checkOut = parseClockMinutes(row.check_out);
  return checkIn === undefined || checkOut === undefined ? undefined : spanMinutes(checkIn, checkOut);
}

/** The barber's hours less his break on that date; nothing on a day he does not work. */
export function scheduledWorkMinutes(barber: Row, date: string): number | undefined {
  const parts = date.split('-').map(Number);
  if (parts.length < 3 || parts.slice(0, 3).some((part) => !part)) return undefined;
  const workDays = Array.isArray(barber.work_days) ? barber.work_days : [];
  if (workDays.length > 0 && !workDays.includes(weekdayOf(date))) return undefined;
  const start = parseClockMinutes(barber.start_time);
  const end = parseClockMinutes(barber.end_time);
  if (start === undefined || end === undefined) return undefined;
  const minutes = spanMinutes(start, end) - numberOf(barber.break_minutes);
  return minutes > 0 ? minutes : undefined;
}
