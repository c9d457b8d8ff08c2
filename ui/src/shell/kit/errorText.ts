/*
 * A failure as the text a screen shows. The host rejects with its error text
 * (a plain string); anything else thrown on the way is worded as well as it
 * can be, and never as an empty line.
 */

const unknownFailure = 'خطأ غير معروف';

/** A text unchanged, an error's message, else its JSON; the generic text when nothing can be said. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error === '' ? unknownFailure : error;
  if (error instanceof Error) return error.message;
  try {
    const json = JSON.stringify(error);
    if (typeof json === 'string') return json;
  } catch {
    // not serialisable: the generic text below
  }
  return unknownFailure;
}
