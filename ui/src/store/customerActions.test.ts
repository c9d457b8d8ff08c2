import { describe, expect, it } from 'vitest';
import type { AppStore } from './createAppStore.ts';
import { stamp, useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

async function readyStore(): Promise<AppStore> {
  const store = host.store();
  await store.getState().init();
  return store;
}

const addCustomer = async (store: AppStore, name: string): Promise<string> =>
  String((await store.getState().addCustomer({ name, phone: '0944000111' })).id);

const bookFor = (customerId: string) =>
  host.adapter.insert('appointments', {
    id: `a-${customerId}`,
    customer_id: customerId,
    date: '2024-01-15',
    start_time: '10:00',
    duration_minutes: 30,
    created_at: stamp,
  });

const owe = (customerId: string) =>
  host.adapter.insert('debts', {
    id: `d-${customerId}`,
    customer_id: customerId,
    amount_syp: 25_000,
    date: '2024-01-15',
    created_at: stamp,
  });

const customerIds = async (): Promise<string[]> =>
  (await host.adapter.getAll('customers')).map((row) => String(row.id)).sort();

describe('deleteCustomer', () => {
  it.each<[string, ((id: string) => Promise<void>)[], string]>([
    ['an appointment on another day', [bookFor], 'لا يمكن حذف هذا الزبون لأنه مرتبط بمواعيد مسجلة.'],
    ['only a debt', [owe], 'لا يمكن حذف هذا الزبون لأنه مرتبط بديون مسجلة.'],
    ['both, naming the appointments first', [owe, bookFor], 'لا يمكن حذف هذا الزبون لأنه مرتبط بمواعيد مسجلة.'],
  ])('refuses a customer with %s', async (_, history, reason) => {
    const store = await readyStore();
    const id = await addCustomer(store, 'أحمد');
    for (const write of history) await write(id);
    expect(await store.getState().deleteCustomer(id)).toEqual({ ok: false, reason });
    expect(await customerIds()).toContain(id);
  });

  it('refuses the walk-in customer, and ignores archiving it', async () => {
    const store = await readyStore();
    expect(await store.getState().deleteCustomer('walk_in')).toEqual({
      ok: false,
      reason: 'الزبون غير الدائم سجل نظامي أساسي ولا يمكن حذفه.',
    });
    await store.getState().archiveCustomer('walk_in', 'تجربة');
    expect(await host.adapter.getById('customers', 'walk_in')).toMatchObject({ is_archived: 0 });
  });

  it('deletes a customer without history together with the photos', async () => {
    const store = await readyStore();
    const id = await addCustomer(store, 'ليلى');
    await store.getState().addCustomerPhoto(id, 'jpeg');
    expect(store.getState().primaryPhotoMap[id]).toBe('jpeg');
    expect(await store.getState().deleteCustomer(id)).toEqual({ ok: true });
    expect(await customerIds()).toEqual(['walk_in']);
    expect(await host.adapter.getAll('customer_photos')).toEqual([]);
    expect(id in store.getState().primaryPhotoMap).toBe(false);
    expect((await logOf(store))[0]).toMatchObject({ action: 'delete', entity_id: id, details: 'ليلى' });
  });
});

describe('bulk deletes', () => {
  it('writes nothing when every customer has history', async () => {
    const store = await readyStore();
    await bookFor(await addCustomer(store, 'أحمد'));
    const entries = (await logOf(store)).length;
    expect(await store.getState().deleteAllFreeCustomers()).toEqual({ deleted: 0, kept: 2 });
    expect(await logOf(store)).toHaveLength(entries);
  });

  it('deletes the free customers and keeps the linked ones and the walk-in', async () => {
    const store = await readyStore();
    const booked = await addCustomer(store, 'أحمد');
    const owing = await addCustomer(store, 'سامر');
    const free = [await addCustomer(store, 'ليلى'), await addCustomer(store, 'نور')];
    await bookFor(booked);
    await owe(owing);
    expect(await store.getState().getLinkedCustomerIds()).toEqual(new Set([booked, owing]));
    expect(await store.getState().deleteAllFreeCustomers()).toEqual({ deleted: 2, kept: 3 });
    expect(await customerIds()).toEqual([booked, owing, 'walk_in'].sort());
    expect((await logOf(store))[0]).toMatchObject({ action: 'delete', details: 'حذف دفعة: 2 زبوناً' });
    expect(free.some((id) => store.getState().customers.some((row) => row.id === id))).toBe(false);
  });

  it('deletes only the chosen customers that are free', async () => {
    const store = await readyStore();
    const booked = await addCustomer(store, 'أحمد');
    const chosen = await addCustomer(store, 'ليلى');
    const other = await addCustomer(store, 'نور');
    await bookFor(booked);
    expect(await store.getState().deleteCustomersByIds([booked, chosen, 'walk_in'])).toEqual({ deleted: 1, skipped: 2 });
    expect(await customerIds()).toEqual([booked, other, 'walk_in'].sort());
    expect((await logOf(store))[0]).toMatchObject({ details: 'حذف مخصص: 1 زبوناً' });
    expect(await store.getState().deleteCustomersByIds([booked])).toEqual({ deleted: 0, skipped: 1 });
  });
});

describe('archive', () => {
  it('archives with the trimmed reason and unarchives, logging the name', async () => {
    const store = await readyStore();
    const id = await addCustomer(store, 'أحمد');
    await store.getState().archiveCustomer(id, '  سافر  ');
    expect(store.getState().customers.find((row) => row.id === id)).toMatchObject({
      is_archived: true,
      archive_reason: 'سافر',
      archived_at: expect.stringMatching(/Z$/),
    });
    await store.getState().unarchiveCustomer(id);
    expect(store.getState().customers.find((row) => row.id === id)).toMatchObject({
      is_archived: false,
      archive_reason: '',
      archived_at: '',
    });
    expect((await logOf(store)).slice(0, 2).map((row) => [row.action, row.details])).toEqual([
      ['unarchive', 'أحمد'],
      ['archive', 'أحمد'],
    ]);
  });
});
