import { describe, expect, it } from 'vitest';
import { matchCustomersListRows, parseCustomersListFile } from '../customers/customerListFile.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { startHostRunner } from '../testing/hostRunner.ts';
import type { AppStore } from './createAppStore.ts';
import { useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

async function readyStore(): Promise<AppStore> {
  const store = host.store();
  await store.getState().init();
  return store;
}

/** Runs with a second, empty installation as the host; the test's own comes back afterwards. */
async function onFreshHost(run: () => Promise<void>): Promise<void> {
  const fresh = await startHostRunner();
  const uninstall = fresh.installAsBridge();
  try {
    await run();
  } finally {
    uninstall();
    host.host.installAsBridge();
    await fresh.close();
  }
}

const comparable = (row: Row): Row => {
  const { id: _id, customer_id: _customer, preferred_barber_id: _barber, updated_at: _updated, ...rest } = row;
  return rest;
};

describe('importCustomers', () => {
  it('adds trimmed contacts as one batch and does nothing for an empty list', async () => {
    const store = await readyStore();
    expect(await store.getState().importCustomers([])).toBe(0);
    const entries = (await logOf(store)).length;
    expect(await store.getState().importCustomers([{ name: ' أحمد ', phone: ' 0944 111 222 ' }, { name: 'ليلى', phone: '  ' }])).toBe(2);
    expect(entries).toBe((await logOf(store)).length - 1);
    expect(store.getState().customers.filter((row) => row.id !== 'walk_in')).toEqual([
      expect.objectContaining({ name: 'أحمد', phone: '0944 111 222', visit_count: 0, total_paid: 0 }),
      expect.objectContaining({ name: 'ليلى', phone: null }),
    ]);
    expect((await logOf(store))[0]).toMatchObject({ action: 'import', details: 'استيراد دفعة: 2 زبوناً' });
  });
});

describe('customer-list round trip', () => {
  it('brings the customers and their photos into another installation, skipping those present', async () => {
    const store = await readyStore();
    await store.getState().addBarber({ name: ' أبو سامي ' });
    const barberId = String(store.getState().barbers[0]?.id);
    const vip = await store.getState().addCustomer({
      name: 'أحمد الحلبي',
      phone: '0944 111 222',
      whatsapp: '+963944111222',
      email: 'ahmad@example.com',
      birthday: '1990-04-12',
      notes: 'يفضل الصباح',
      is_vip: true,
      preferred_barber_id: barberId,
    });
    const archived = await store.getState().addCustomer({ name: 'ليلى', phone: '0933 000 111' });
    await store.getState().archiveCustomer(String(archived.id), 'انتقلت إلى حلب');
    await store.getState().addCustomer({ name: 'سامر', phone: '0955 222 333' });
    for (const n of [1, 2]) await store.getState().addCustomerPhoto(String(vip.id), `jpeg-${n}`, `صورة ${n}`);
    await store.getState().setSalonName('صالون النخبة');
    const before = (await host.adapter.getAll('customers')).filter((row) => row.id !== 'walk_in');
    const photosBefore = await host.adapter.getAll('customer_photos');

    const file = await store.getState().exportCustomersList();
    const parsed = parseCustomersListFile(JSON.stringify(file, null, 2));
    if (!parsed.ok) throw new Error(parsed.reason);

    await onFreshHost(async () => {
      const target = host.store();
      await target.getState().init();
      await target.getState().addBarber({ name: 'أبو سامي' });
      await target.getState().addCustomer({ name: 'Samer', phone: '+963 955 222 333' });
      const match = matchCustomersListRows(parsed.payload, target.getState().customers);
      expect(match.rows.map((row) => row.status)).toEqual(['new', 'new', 'duplicate']);
      const fresh = match.rows.filter((row) => row.status === 'new').map((row) => row.customer);
      expect(await target.getState().restoreCustomersList(fresh)).toEqual({ imported: 2, photos: 2 });

      const restored = await host.adapter.getAll('customers');
      const byName = (rows: Row[], name: string) => comparable(rows.find((row) => row.name === name) ?? {});
      for (const name of ['أحمد الحلبي', 'ليلى']) expect(byName(restored, name)).toEqual(byName(before, name));
      expect(restored.find((row) => row.name === 'أحمد الحلبي')).toMatchObject({
        preferred_barber_id: target.getState().barbers[0]?.id,
      });
      expect((await host.adapter.getAll('customer_photos')).map(comparable)).toEqual(photosBefore.map(comparable));
      expect((await logOf(target))[0]).toMatchObject({
        action: 'import',
        details: 'استعادة قائمة زبائن: 2 زبوناً و2 صورة',
      });
    });
  });

  it('restores an entry naming an unknown barber without one, and ignores entries without a name', async () => {
    const store = await readyStore();
    const result = await store.getState().restoreCustomersList([
      { name: '  نور  ', is_vip: false, is_archived: false, preferred_barber_name: 'غير موجود', photos: [] },
      { name: '   ', is_vip: true, is_archived: false, photos: [] },
    ]);
    expect(result).toEqual({ imported: 1, photos: 0 });
    expect(store.getState().customers.find((row) => row.name === 'نور')).toMatchObject({ preferred_barber_id: null });
    expect((await logOf(store))[0]).toMatchObject({ details: 'استعادة قائمة زبائن: 1 زبوناً' });
  });
});
