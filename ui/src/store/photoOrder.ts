/*
 * The one order in which a customer's photos are listed and exported.
 */
import { numberOf, storedTrue } from './rowReaders.ts';

interface PhotoOrderFields {
  readonly is_primary?: unknown;
  readonly sort_order?: unknown;
}

/** The primary photo first, then by `sort_order`. */
export function byPrimaryThenSortOrder(a: PhotoOrderFields, b: PhotoOrderFields): number {
  const primary = Number(storedTrue(b.is_primary)) - Number(storedTrue(a.is_primary));
  return primary !== 0 ? primary : numberOf(a.sort_order) - numberOf(b.sort_order);
}
