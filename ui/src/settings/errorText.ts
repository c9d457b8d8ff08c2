/*
 * The readable text of a failure, for messages that append it: host
 * commands reject with plain text, store actions throw Error objects.
 */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  try {
    const text = JSON.stringify(error);
    if (typeof text === 'string') return text;
  } catch {
    // Falls through to the fixed text.
  }
  return 'خطأ غير معروف';
}
