/* Putting a placeholder token where the text area's cursor is. */

export interface Insertion {
  readonly text: string;
  /** Where the caret goes: just after the token. */
  readonly caret: number;
}

/** Replaces the selection (or sits at the caret) with the token; without a cursor it goes at the end. */
export function insertAtSelection(text: string, token: string, start?: number | null, end?: number | null): Insertion {
  if (start === undefined || start === null) return { text: text + token, caret: text.length + token.length };
  const to = end ?? start;
  return { text: text.slice(0, start) + token + text.slice(to), caret: start + token.length };
}
