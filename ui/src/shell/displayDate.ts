/*
 * Dates as staff type them: day/month/year. Stored dates stay "YYYY-MM-DD";
 * only a real calendar day (leap years counted) is read back from a typed text,
 * in Latin or Arabic-Indic digits.
 */
import { latinDigits } from './typedNumbers.ts';

/** "2026-03-05" shown as "05/03/2026"; the parts are swapped as they stand. */
export function isoToDisplayDate(date: string): string {
  if (date === '') return '';
  const [year, month, day] = date.split('-');
  return `${day}/${month}/${year}`;
}

// Each separator may be "/", "-" or "." on its own: "5-3/2026" is a date.
const displayDatePattern = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/;

const isLeapYear = (year: number): boolean => year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);

const daysInMonth = (year: number, month: number): number =>
  month === 2 ? (isLeapYear(year) ? 29 : 28) : [4, 6, 9, 11].includes(month) ? 30 : 31;

const pad2 = (value: number): string => String(value).padStart(2, '0');

export function parseDisplayDate(text: string): string | null {
  const match = displayDatePattern.exec(latinDigits(text).trim());
  if (match === null) return null;
  const day = Number(match[1]);
  const month = Number(match[2]);
  const year = Number(match[3]);
  if (month < 1 || month > 12) return null;
  if (day < 1 || day > daysInMonth(year, month)) return null;
  return `${match[3]}-${pad2(month)}-${pad2(day)}`;
}

/** A half-typed date stays unmarked; from 8 characters on, a text that is no date is marked. */
export function isDisplayDateError(text: string): boolean {
  return parseDisplayDate(text) === null && text.trim().length >= 8;
}
