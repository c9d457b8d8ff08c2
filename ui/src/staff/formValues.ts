/*
 * How the staff forms turn what was typed into stored values: number fields
 * as numbers (an emptied field is 0), optional texts trimmed and, when
 * empty, left out of a new record but cleared (null) by an edit.
 */

export const typedNumber = (text: string): number => (text.trim() === '' ? 0 : Number(text)) || 0;

export function optionalText(text: string, editing: boolean): string | null | undefined {
  const trimmed = text.trim();
  if (trimmed !== '') return trimmed;
  return editing ? null : undefined;
}

/** The record without the keys left out. */
export function withoutAbsent<T extends Record<string, unknown>>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
