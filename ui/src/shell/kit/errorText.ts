/*
 * A failure as the text a screen shows. The host rejects with its error text
 * (a plain string); anything else thrown on the way is worded as well as it
 * can be, and never as an empty line. Where a file was read, the JSON
 * reader's English message is led by an Arabic sentence; the host's own
 * texts for these commands stay as they are.
 */

const unknownFailure = 'خطأ غير معروف';

/**
 * How the host answers when a commit's outcome cannot be known (its disk failed at the commit): the action may
 * well be saved, so a screen shows this alone, never after or instead of its own "could not …", which would
 * have the cashier take the money again.
 */
export const unknownOutcomeSentence = 'تعذّر التأكد من حفظ العملية بسبب خطأ في القرص';
const unknownOutcome = (text: string): boolean => text.startsWith(unknownOutcomeSentence);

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

/** A screen's failure line: its own words, then the error's; the host's unknown outcome alone. */
export function failureText(lead: string, error: unknown): string {
  const text = errorText(error);
  return unknownOutcome(text) ? text : lead + text;
}

/** A screen's fixed failure text, unless the host could not tell whether the action was saved. */
export function failedText(fixed: string, error: unknown): string {
  const text = errorText(error);
  return unknownOutcome(text) ? text : fixed;
}

/** The host's JSON reader refusing the text: alone (a restore) or after the demo file's "Invalid demo JSON: ". */
const readerRefusal =
  /^(?:Invalid demo JSON: )?((?:parse error at line \d+, column \d+: (?:syntax error|nesting deeper)|number overflow parsing ).*)$/s;

export const notJsonSentence = 'الملف ليس JSON صالحاً: ';

/** errorText for an action that reads a file: the reader's own message comes after a sentence that says what failed. */
export function fileErrorText(error: unknown): string {
  const text = errorText(error);
  const refused = readerRefusal.exec(text)?.[1];
  return refused === undefined ? text : notJsonSentence + refused;
}
