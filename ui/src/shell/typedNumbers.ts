/*
 * Figures as staff type them. The window shows money in Arabic-Indic digits
 * with the Arabic separators, so a figure copied from the screen reads the
 * same as one typed in Latin digits. A typed number is a plain decimal: no
 * exponent, no "Infinity", nothing that could reach the database as a
 * non-finite value.
 */

const arabicIndicZero = 0x0660;
const easternArabicIndicZero = 0x06f0;

/** Arabic-Indic (٠–٩) and Eastern Arabic-Indic (۰–۹) digits as Latin ones, the Arabic decimal separator as "." and the Arabic thousands separator and direction marks dropped. */
export function latinDigits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06f0-\u06f9\u066b\u066c\u061c\u200e\u200f]/g, (char) => {
    const code = char.charCodeAt(0);
    if (code >= arabicIndicZero && code <= arabicIndicZero + 9) return String(code - arabicIndicZero);
    if (code >= easternArabicIndicZero && code <= easternArabicIndicZero + 9) return String(code - easternArabicIndicZero);
    return char === '\u066b' ? '.' : '';
  });
}

const plainDecimal = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

/** The number typed, or null for blank text and text that is no plain decimal number. */
export function readNumber(text: string): number | null {
  const latin = latinDigits(text).trim();
  if (!plainDecimal.test(latin)) return null;
  const value = Number(latin);
  return Number.isFinite(value) ? value : null;
}

export interface NumberRange {
  readonly min: number;
  readonly max: number;
  /** The minimum itself is outside the range. */
  readonly aboveMin?: boolean;
  readonly whole?: boolean;
}

// Pound figures are whole numbers; beyond this they no longer add up exactly.
const largestAmount = Number.MAX_SAFE_INTEGER;
const minutesInDay = 24 * 60;

export const percentRange: NumberRange = { min: 0, max: 100 };
/** An appointment's or a service's length: more than nothing, at most a day. */
export const durationRange: NumberRange = { min: 0, max: minutesInDay, aboveMin: true };
/** A pause between two appointments: nothing up to a day. */
export const breakRange: NumberRange = { min: 0, max: minutesInDay };
export const amountRange: NumberRange = { min: 0, max: largestAmount };
/** An amount that is owed or paid: more than nothing. */
export const positiveAmountRange: NumberRange = { min: 0, max: largestAmount, aboveMin: true };
export const rateRange: NumberRange = { min: 0, max: largestAmount, aboveMin: true };
/** An advance is paid back in 2 to 12 weekly instalments. */
export const installmentCountRange: NumberRange = { min: 2, max: 12, whole: true };
/** Days of leave: in a year at most. */
export const leaveDaysRange: NumberRange = { min: 0, max: 366 };

export function isInRange(value: number, range: NumberRange): boolean {
  if (range.whole === true && !Number.isInteger(value)) return false;
  const aboveMin = range.aboveMin === true ? value > range.min : value >= range.min;
  return aboveMin && value <= range.max;
}

/**
 * The number typed when it lies in the range, else null. Blank text reads as
 * `blank` when one is given, which must lie in the range too.
 */
export function readNumberIn(text: string, range: NumberRange, blank?: number): number | null {
  const value = blank !== undefined && text.trim() === '' ? blank : readNumber(text);
  return value !== null && isInRange(value, range) ? value : null;
}
