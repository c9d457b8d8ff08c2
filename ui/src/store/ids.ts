/*
 * Ids and time stamps of new rows. Ids are random version-4 UUIDs, so rows
 * made on different machines never collide; stamps are UTC ISO-8601 texts,
 * which sort as text in time order.
 */

export function newId(): string {
  return crypto.randomUUID();
}

/** Now, with milliseconds and "Z". */
export function nowIso(): string {
  return new Date().toISOString();
}
