import { describe, expect, it } from 'vitest';
import type { AppStore } from './createAppStore.ts';
import { useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

async function customerStore(): Promise<{ store: AppStore; id: string }> {
  const store = host.store();
  await store.getState().init();
  const row = await store.getState().addCustomer({ name: 'ليلى' });
  return { store, id: String(row.id) };
}

const held = (store: AppStore) =>
  store.getState().customerPhotos.map((photo) => [photo.data, photo.is_primary, photo.sort_order]);

describe('customer photos', () => {
  it('makes the first photo primary, numbers the next ones and stops at six', async () => {
    const { store, id } = await customerStore();
    for (const n of [1, 2, 3, 4, 5, 6]) await store.getState().addCustomerPhoto(id, `p${n}`, n === 2 ? '  قبل  ' : '   ');
    expect(held(store)).toEqual([1, 2, 3, 4, 5, 6].map((n) => [`p${n}`, n === 1 ? 1 : 0, n]));
    expect(store.getState().customerPhotos[1]).toMatchObject({ label: 'قبل' });
    expect(store.getState().customerPhotos[0]).toMatchObject({ label: null });
    expect(store.getState().primaryPhotoMap[id]).toBe('p1');
    await expect(store.getState().addCustomerPhoto(id, 'p7')).rejects.toThrow('PHOTO_LIMIT_REACHED');
    expect(await host.adapter.query('customer_photos', { customer_id: id })).toHaveLength(6);
  });

  it('hands the primary mark to the lowest sort order when the primary goes, and forgets the last one', async () => {
    const { store, id } = await customerStore();
    for (const n of [1, 2, 3]) await store.getState().addCustomerPhoto(id, `p${n}`);
    const byData = (data: string) => String(store.getState().customerPhotos.find((photo) => photo.data === data)?.id);
    await store.getState().deleteCustomerPhoto(byData('p1'));
    expect(held(store)).toEqual([
      ['p2', 1, 2],
      ['p3', 0, 3],
    ]);
    expect(store.getState().primaryPhotoMap[id]).toBe('p2');
    await store.getState().deleteCustomerPhoto(byData('p3'));
    expect(held(store)).toEqual([['p2', 1, 2]]);
    await store.getState().deleteCustomerPhoto(byData('p2'));
    expect(held(store)).toEqual([]);
    expect(id in store.getState().primaryPhotoMap).toBe(false);
    expect((await logOf(store))[0]).toMatchObject({ action: 'delete', entity_id: id, details: 'حذف صورة أرشيفية' });
  });

  it('moves the primary mark to the chosen photo, and a later photo follows the highest order', async () => {
    const { store, id } = await customerStore();
    for (const n of [1, 2]) await store.getState().addCustomerPhoto(id, `p${n}`);
    await store.getState().setPrimaryPhoto(String(store.getState().customerPhotos[1]?.id));
    expect(held(store)).toEqual([
      ['p2', 1, 2],
      ['p1', 0, 1],
    ]);
    expect(store.getState().primaryPhotoMap[id]).toBe('p2');
    await store.getState().addCustomerPhoto(id, 'p3');
    expect(held(store).at(-1)).toEqual(['p3', 0, 3]);
  });

  it('loads the primary photos of the customers not yet in the map', async () => {
    const { store, id } = await customerStore();
    await store.getState().addCustomerPhoto(id, 'p1');
    const bare = String((await store.getState().addCustomer({ name: 'نور' })).id);
    store.setState({ primaryPhotoMap: {} });
    const held = String((await store.getState().addCustomer({ name: 'سامر' })).id);
    // Two rows marked primary (an older file may hold them): the first stored is the one shown.
    await store.getState().addCustomerPhoto(held, 'h1');
    await host.adapter.insert('customer_photos', { id: 'second-primary', customer_id: held, data: 'h2', is_primary: 1, sort_order: 2, created_at: '2026-01-01T00:00:00Z' });
    store.setState({ primaryPhotoMap: { [bare]: 'kept' } });
    await store.getState().loadPrimaryPhotos([id, bare, id, held]);
    expect(store.getState().primaryPhotoMap).toEqual({ [id]: 'p1', [bare]: 'kept', [held]: 'h1' });
    store.setState({ primaryPhotoMap: {} });
    await store.getState().loadPrimaryPhotos([bare]);
    expect(store.getState().primaryPhotoMap).toEqual({ [bare]: '' });
  });
});
