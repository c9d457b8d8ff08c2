import { describe, expect, it } from 'vitest';
import { defaultPin, hashPin } from '../users/pin.ts';
import { useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

async function signedInStore() {
  const store = host.store();
  await store.getState().init();
  await store.getState().login(defaultPin);
  return store;
}

describe('users', () => {
  it('stores a typed PIN as its hash and records who added the user', async () => {
    const store = await signedInStore();
    await store.getState().addUser({ username: 'sami', display_name: 'سامي', pin_hash: '4321', role: 'barber' });
    const added = store.getState().users.find((row) => row.username === 'sami');
    expect(added).toMatchObject({ pin_hash: hashPin('4321'), is_active: true });
    expect((await logOf(store))[0]).toMatchObject({
      action: 'add',
      entity_type: 'user',
      entity_id: added?.id,
      details: `${String(store.getState().currentUser?.display_name)} أضاف المستخدم سامي`,
    });
  });

  it.each<[string, string, string]>([
    ['hashes a new typed PIN', '9876', hashPin('9876')],
    ['keeps a stored hash sent back unchanged', hashPin('1111'), hashPin('1111')],
  ])('on update %s', async (_, sent, stored) => {
    const store = await signedInStore();
    await store.getState().addUser({ username: 'nour', display_name: 'نور', pin_hash: '1111', role: 'cashier' });
    const id = String(store.getState().users.find((row) => row.username === 'nour')?.id);
    await store.getState().updateUser(id, { pin_hash: sent, display_name: 'نور الهدى' });
    expect(await host.adapter.getById('users', id)).toMatchObject({ pin_hash: stored, display_name: 'نور الهدى' });
  });
});
