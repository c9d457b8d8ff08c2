/*
 * Lists that the host hands back as JSON text (`work_days`, `barber_shares`):
 * the host stores every array as its JSON text, so readers turn it back here.
 */

export function parseJsonArray(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}
