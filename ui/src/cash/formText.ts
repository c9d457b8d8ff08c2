/*
 * Typed text as the store is sent it: trimmed, and when empty left out of a
 * new record (its column keeps its default) or sent as null by an edit (so
 * the stored value is cleared).
 */

export const trimmedOrNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

/** `{ [key]: trimmed text }`, or nothing when the text is empty. */
export function optionalText<K extends string>(key: K, text: string): Partial<Record<K, string>> {
  const trimmed = text.trim();
  return trimmed === '' ? {} : ({ [key]: trimmed } as Partial<Record<K, string>>);
}
