/*
 * How the staff forms turn what was typed into stored values: number fields
 * as numbers (an emptied field is 0) within the field's range, optional
 * texts trimmed and, when empty, left out of a new record but cleared (null)
 * by an edit.
 */
import { readNumberIn, type NumberRange } from '../shell/typedNumbers.ts';

/** The number typed, 0 for an emptied field; null when it is no number of the field's range. */
export const typedNumber = (text: string, range: NumberRange): number | null => readNumberIn(text, range, 0);

export function optionalText(text: string, editing: boolean): string | null | undefined {
  const trimmed = text.trim();
  if (trimmed !== '') return trimmed;
  return editing ? null : undefined;
}

/** The record without the keys left out. */
export function withoutAbsent<T extends Record<string, unknown>>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
