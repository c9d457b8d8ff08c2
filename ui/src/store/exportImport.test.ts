import { describe, expect, it } from 'vitest';
import { type BackupData, backupDataOf, type FullBackup } from '../settings/backupDocument.ts';
import { allowedCollections } from '../storage/collections.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { hostLacksCommand, startHostRunner } from '../testing/hostRunner.ts';
import { defaultPin } from '../users/pin.ts';
import type { AppStore } from './createAppStore.ts';
import { stamp, useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

// The host gains its restore command later; until then the round trip waits for it.
const lacksRestore = await hostLacksCommand('restore_backup');

/** A signed-in salon with at least one row in every collection, mixing integers, reals, texts, nulls and lists. */
async function fullSalon(): Promise<AppStore> {
  const store = host.store();
  const state = () => store.getState();
  await state().init();
  await state().login(defaultPin);
  await state().setSalonName('صالون النخبة');
  await state().addUser({ username: 'sami', display_name: 'سامي', pin_hash: '4321', role: 'barber', allowed_pages: ['appointments'] });
  await state().addBarber({ name: 'أبو سامي', commission_rate: 37.5, work_days: [0, 1, 2] });
  const barber = String(state().barbers[0]?.id);
  const service = String(state().services[0]?.id);
  const customer = String((await state().addCustomer({ name: 'أحمد', phone: '0944 111 222', email: null })).id);
  await state().addCustomerPhoto(customer, 'jpeg-bytes', 'قبل');
  await state().addPackage({ name: 'عريس', price: 10, currency: 'USD', exchange_rate: 13_000, duration_minutes: 90, service_ids: [service] });
  await state().saveAttendanceDay('2024-03-01', [{ barber_id: barber, status: 'late', check_in: '10:15' }]);
  await state().addAdjustment({ barber_id: barber, kind: 'reward', amount: 5000, date: '2024-03-01' });
  await state().addLeave({ barber_id: barber, kind: 'paid', from_date: '2024-03-04', to_date: '2024-03-05', days: 1.5 });
  const rows: [string, Row][] = [
    ['appointments', { id: 'a1', customer_id: customer, barber_id: barber, date: '2024-03-01', start_time: '10:00', duration_minutes: 30, status: 'completed', final_amount: 25_000.5, created_at: stamp }],
    ['appointment_services', { id: 's1', appointment_id: 'a1', service_id: service, price_at_time: 25_000, commission_rate: 0.4, created_at: stamp }],
    ['payments', { id: 'p1', appointment_id: 'a1', amount: 2, currency: 'USD', exchange_rate: 13_000, amount_syp: 26_000, created_at: stamp }],
    ['daily_closings', { id: 'dc1', date: '2024-03-01', total_revenue: 26_000, created_at: stamp }],
    ['expenses', { id: 'e1', amount: 9000, amount_syp: 9000, date: '2024-03-01', beneficiary: 'الكهرباء', created_at: stamp }],
    ['advances', { id: 'ad1', barber_id: barber, amount: 50_000, amount_syp: 50_000, date: '2024-03-01', remaining: 25_000, installments_count: 2, created_at: stamp }],
    ['advance_installments', { id: 'i1', advance_id: 'ad1', amount: 25_000, due_date: '2024-04-01', paid: 1, paid_date: '2024-03-20', created_at: stamp }],
    ['debts', { id: 'd1', customer_id: customer, appointment_id: 'a1', amount_syp: 4000, date: '2024-03-01', barber_shares: [{ barber_id: barber, share: 1 }], created_at: stamp }],
    ['payables', { id: 'py1', party_name: 'مورد الشامبو', amount_syp: 120_000, date: '2024-03-01', due_date: null, created_at: stamp }],
    ['cash_transactions', { id: 'ct1', type: 'opening_cash', direction: 'in', amount: 100_000, amount_syp: 100_000, date: '2024-03-01', created_at: stamp }],
    ['partners', { id: 'pt1', name: 'أبو خالد', share_percent: 33.3, created_at: stamp }],
  ];
  for (const [collection, row] of rows) await host.adapter.insert(collection, row);
  return store;
}

const byId = (rows: readonly Row[]): Row[] =>
  [...rows].sort((a, b) => String(a.id ?? a.key).localeCompare(String(b.id ?? b.key)));

describe('exportAll', () => {
  it('holds every row of every collection in the collection order, then logs the backup', async () => {
    const store = await fullSalon();
    const stored = await Promise.all(allowedCollections.map((name) => host.adapter.getAll(name)));
    const backup = await store.getState().exportAll();
    expect(backup).toMatchObject({ app: 'kavelo-pro', version: 1, exported_at: expect.stringMatching(/^\d{4}-.*\.\d{3}Z$/) });
    expect(Object.keys(backup.data)).toEqual([...allowedCollections]);
    allowedCollections.forEach((name, i) => {
      expect(backup.data[name], name).toEqual(stored[i]);
      expect(backup.data[name]?.length, name).toBeGreaterThan(0);
    });
    expect((await logOf(store))[0]).toMatchObject({ action: 'backup', entity_type: 'system' });
    expect(backup.data.activity_log?.some((row) => row.action === 'backup')).toBe(false);
  });
});

describe('importAll', () => {
  it.skipIf(lacksRestore)('puts every row back into a fresh installation and keeps the user signed in', async () => {
    const backup: FullBackup = JSON.parse(JSON.stringify(await (await fullSalon()).getState().exportAll()));
    const fresh = await startHostRunner();
    const uninstall = fresh.installAsBridge();
    try {
      const store = host.store();
      await store.getState().init();
      await store.getState().login(defaultPin);
      await store.getState().importAll(backup);
      for (const name of allowedCollections) {
        const rows = await host.adapter.getAll(name);
        const restored = name === 'activity_log' ? rows.filter((row) => row.action !== 'restore') : rows;
        expect(byId(restored), name).toEqual(byId(backup.data[name] ?? []));
      }
      expect((await logOf(store))[0]).toMatchObject({ action: 'restore', entity_type: 'system' });
      expect(store.getState().currentUser).toMatchObject({ username: 'admin' });
    } finally {
      uninstall();
      await fresh.close();
    }
  });

  it.skipIf(lacksRestore)('leaves every row and the store as they were when the last collection is bad', async () => {
    const store = await fullSalon();
    const backup = await store.getState().exportAll();
    const before = await Promise.all(allowedCollections.map((name) => host.adapter.getAll(name)));
    const customersHeld = store.getState().customers;
    // Every collection replaced by an empty one, the last holding a row the engine refuses.
    const bad: BackupData = {
      ...Object.fromEntries(allowedCollections.map((name) => [name, []])),
      leaves: [{ id: 'l1', no_such_column: 1 }],
    };
    await expect(store.getState().importAll({ ...backup, data: bad })).rejects.toThrow(/no_such_column/);
    const after = await Promise.all(allowedCollections.map((name) => host.adapter.getAll(name)));
    allowedCollections.forEach((name, i) => expect(byId(after[i] ?? []), name).toEqual(byId(before[i] ?? [])));
    expect(store.getState().customers).toBe(customersHeld);
    expect(after[allowedCollections.indexOf('activity_log')]?.some((row) => row.action === 'restore')).toBe(false);
  });

  it.skipIf(lacksRestore).each<[string, unknown]>([
    ['a text', 'x'],
    ['an object', { id: 'c1' }],
    ['a number', 5],
    ['a list holding a number', [{ id: 'c1', name: 'أحمد' }, 5]],
  ])('refuses customers given as %s and writes nothing', async (_, customers) => {
    const store = await fullSalon();
    const backup = await store.getState().exportAll();
    const before = await Promise.all(allowedCollections.map((name) => host.adapter.getAll(name)));
    const bad = { ...backup.data, customers } as unknown as BackupData;
    await expect(store.getState().importAll({ ...backup, data: bad })).rejects.toThrow('«customers» ليست قائمة سجلات');
    const after = await Promise.all(allowedCollections.map((name) => host.adapter.getAll(name)));
    allowedCollections.forEach((name, i) => expect(byId(after[i] ?? []), name).toEqual(byId(before[i] ?? [])));
  });

  it.each<[string, (backup: FullBackup) => FullBackup | BackupData]>([
    ['a full backup', (backup) => backup],
    ['bare backup data', (backup) => backup.data],
  ])('restores from %s', (_, shape) => {
    const backup: FullBackup = { app: 'kavelo-pro', version: 1, exported_at: stamp, data: { users: [{ id: 'u' }], leaves: [] } };
    expect(backupDataOf(shape(backup))).toBe(backup.data);
  });
});
