/*
 * Who is acting: the signed-in user, whose id the rows an action makes carry
 * as their creator.
 */
import type { StoreGet } from './appStore.ts';

/** The signed-in user's id, or undefined when nobody is signed in. */
export function actingUserId(get: StoreGet): string | undefined {
  const id = get().currentUser?.id;
  return typeof id === 'string' ? id : undefined;
}
