import { describe, expect, it } from 'vitest';
import { useRealHost, logOf } from './testHost.ts';
import type { AppStore } from './createAppStore.ts';
import type { AppState } from './appStore.ts';

const host = useRealHost();

async function readyStore(): Promise<AppStore> {
  const store = host.store();
  await store.getState().init();
  return store;
}

const serviceIds = (store: AppStore): string[] => store.getState().services.map((row) => String(row.id));

type HeldList = 'users' | 'barbers' | 'services' | 'packages';

describe('deactivation instead of deletion', () => {
  it.each<[string, HeldList, (state: AppState) => Promise<void>, (state: AppState, id: string) => Promise<void>]>([
    ['users', 'users', (s) => s.addUser({ username: 'x', display_name: 'مؤقت', pin_hash: '5555', role: 'barber' }), (s, id) => s.deleteUser(id)],
    ['barbers', 'barbers', (s) => s.addBarber({ name: 'أبو سامي', commission_rate: 40 }), (s, id) => s.deleteBarber(id)],
    ['services', 'services', (s) => s.addService({ name: 'حلاقة ذقن', price: 15_000 }), (s, id) => s.deleteService(id)],
    [
      'packages',
      'packages',
      (s) => s.addPackage({ name: 'عريس', price: 100_000, currency: 'SYP', duration_minutes: 90, service_ids: [] }),
      (s, id) => s.deletePackage(id),
    ],
  ])('keeps the row of %s, inactive', async (collection, key, add, remove) => {
    const store = await readyStore();
    const before = new Set(store.getState()[key].map((row) => row.id));
    await add(store.getState());
    const added = store.getState()[key].find((row) => !before.has(row.id));
    const id = String(added?.id);
    await remove(store.getState(), id);
    // The store drops inactive barbers, services and packages; users it keeps, marked inactive.
    expect(store.getState()[key].find((row) => row.id === id)?.is_active ?? false).toBeFalsy();
    expect(await host.adapter.getById(collection, id)).toMatchObject({ id, is_active: 0 });
  });
});

describe('packages', () => {
  it.each<[string, number, string, number | undefined, { price: number; orig_amount: number; exchange_rate: number }]>([
    ['converts a foreign price at the given rate', 10, 'USD', 13_000, { price: 130_000, orig_amount: 10, exchange_rate: 13_000 }],
    ['keeps a price in pounds at rate 1', 75_000, 'SYP', 13_000, { price: 75_000, orig_amount: 75_000, exchange_rate: 1 }],
    ['takes rate 1 when none is given', 3.5, 'TRY', undefined, { price: 4, orig_amount: 3.5, exchange_rate: 1 }],
  ])('%s', async (_, price, currency, rate, stored) => {
    const store = await readyStore();
    await store.getState().addPackage({
      name: 'باقة',
      price,
      currency,
      ...(rate === undefined ? {} : { exchange_rate: rate }),
      duration_minutes: 60,
      service_ids: [],
    });
    expect(store.getState().packages[0]).toMatchObject({ currency, ...stored });
  });

  it('replaces its items on update and drops them on delete, logging each step', async () => {
    const store = await readyStore();
    const [first, second, third] = serviceIds(store);
    await store.getState().addPackage({
      name: 'عريس',
      price: 20,
      currency: 'USD',
      exchange_rate: 13_000,
      duration_minutes: 90,
      notes: 'مع تصوير',
      service_ids: [String(first), String(second)],
    });
    const id = String(store.getState().packages[0]?.id);
    await store.getState().updatePackage(id, {
      name: 'عريس VIP',
      price: 150_000,
      currency: 'SYP',
      duration_minutes: 120,
      notes: null,
      service_ids: [String(third)],
    });
    expect(store.getState().packages[0]).toMatchObject({ name: 'عريس VIP', price: 150_000, orig_amount: 150_000, exchange_rate: 1, notes: null });
    expect(store.getState().packageItems.map((row) => [row.package_id, row.service_id])).toEqual([[id, third]]);
    await store.getState().deletePackage(id);
    expect(store.getState().packageItems).toEqual([]);
    expect(
      (await logOf(store))
        .filter((row) => row.entity_type === 'package')
        .map((row) => [row.action, row.details ?? null]),
    ).toEqual([
      ['delete', null],
      ['update', 'عريس VIP'],
      ['create', 'عريس'],
    ]);
  });
});

describe('categories', () => {
  it('appends a category after those held', async () => {
    const store = await readyStore();
    const held = store.getState().serviceCategories.length;
    await store.getState().addCategory('عناية بالبشرة');
    expect(store.getState().serviceCategories.at(-1)).toMatchObject({ name: 'عناية بالبشرة', sort_order: held });
  });
});
