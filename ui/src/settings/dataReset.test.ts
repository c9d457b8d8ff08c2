import { expect, it } from 'vitest';
import { snapshot, stamp, useRealHost } from '../store/testHost.ts';
import { defaultPin } from '../users/pin.ts';
import { wipeBusinessDataAndRefresh } from './dataReset.ts';

const host = useRealHost();

it('empties the business data, keeps users, currencies, rates and settings, and logs itself first', async () => {
  const store = host.store();
  await store.getState().init();
  await store.getState().login(defaultPin);
  await store.getState().setSalonName('صالون الوفاء');
  await store.getState().addBarber({ name: 'أبو علي', commission_rate: 40 });
  await store.getState().addCustomer({ name: 'خالد' });
  await host.adapter.insert('expenses', { id: 'e1', amount: 500, amount_syp: 500, date: '2024-03-01', created_at: stamp });
  const kept = await snapshot(host.adapter);
  const settings = await host.adapter.getAll('application_settings');

  await wipeBusinessDataAndRefresh(store);

  const after = await snapshot(host.adapter);
  for (const name of ['users', 'currencies', 'exchange_rates'] as const) expect(after[name], name).toEqual(kept[name]);
  expect(await host.adapter.getAll('application_settings')).toEqual(settings);
  expect((await host.adapter.getAll('customers')).map((row) => row.id)).toEqual(['walk_in']);
  for (const name of ['barbers', 'expenses', 'services']) expect(await host.adapter.getAll(name), name).toEqual([]);
  expect(await host.adapter.getAll('activity_log')).toEqual([
    expect.objectContaining({ action: 'wipe', entity_type: 'system', details: 'تصفير بيانات العمل' }),
  ]);
  expect(store.getState().barbers).toEqual([]);
  expect(store.getState().currentUser).toMatchObject({ username: 'admin' });
});
