/*
 * Users: accounts are deactivated, never deleted, so that the activity log
 * and the records they signed keep their author. A PIN arrives typed in
 * plain and is stored only as its hash; a value that already is a hash (an
 * edit that left the PIN alone) is kept as it is.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { hashPin, isPinHash } from '../users/pin.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { insertStep } from './writeSteps.ts';
import type { UserActions } from './sliceTypes.ts';

function withHashedPin(fields: Row): Row {
  const pin = fields.pin_hash;
  if (typeof pin !== 'string' || pin === '' || isPinHash(pin)) return fields;
  return { ...fields, pin_hash: hashPin(pin) };
}

const displayName = (row: Row | null | undefined): string =>
  typeof row?.display_name === 'string' ? row.display_name : '';

export function createUserActions({ get }: StoreContext): UserActions {
  return {
    async addUser(fields) {
      const row: Row = { ...withHashedPin(fields), id: newId(), is_active: true, created_at: nowIso() };
      await get().commitSteps([
        insertStep('users', row),
        activityStep(get, 'add', 'user', String(row.id), activityDetails.userAdded(displayName(get().currentUser), displayName(row))),
      ]);
      await get().refreshAll();
    },

    async updateUser(id, changes) {
      await get().adapter.update('users', id, withHashedPin(changes));
      await get().refreshAll();
    },

    async deleteUser(id) {
      await get().adapter.update('users', id, { is_active: false });
      await get().refreshAll();
    },
  };
}
