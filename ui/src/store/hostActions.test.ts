import { expect, it } from 'vitest';
import type { HostArgs, HostEvent } from '../storage/hostBridge.ts';
import { hostCommands, hostCommandsOver } from '../storage/hostCommands.ts';
import { defaultPin } from '../users/pin.ts';
import { snapshot, stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

it('empties the business data, keeps users, currencies, rates and settings, and logs itself first', async () => {
  const store = host.store({ hostCommands });
  await store.getState().init();
  await store.getState().login(defaultPin);
  await store.getState().setSalonName('صالون الوفاء');
  await store.getState().addBarber({ name: 'أبو علي', commission_rate: 40 });
  await store.getState().addCustomer({ name: 'خالد' });
  await host.adapter.insert('expenses', { id: 'e1', amount: 500, amount_syp: 500, date: '2024-03-01', created_at: stamp });
  const kept = await snapshot(host.adapter);
  const settings = await host.adapter.getAll('application_settings');

  await store.getState().wipeBusinessData();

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

it('installs the offered version, reporting the shell\'s events as progress until the install answers', async () => {
  const calls: [string, HostArgs | undefined][] = [];
  let report: (event: HostEvent) => void = () => undefined;
  let stopped = false;
  const commands = hostCommandsOver(
    async (name, args) => {
      calls.push([name, args]);
      for (const payload of [{ event: 'Started', data: { contentLength: 10 } }, { event: 'Progress', data: { chunkLength: 4 } }, 'noise']) {
        report({ event: 'updater:download', payload });
      }
      return null;
    },
    async (name, callback) => {
      expect(name).toBe('updater:download');
      report = callback;
      return async () => {
        stopped = true;
      };
    },
  );
  const store = host.store({ isDesktopShell: true, hostCommands: commands });
  const seen: [number, number | null][] = [];
  await store.getState().installUpdate({ version: '2.1.0', currentVersion: '2.0.0' }, (d, t) => seen.push([d, t]));
  expect(calls).toEqual([['shell:updater.download_and_install', { version: '2.1.0' }]]);
  expect(seen).toEqual([[0, 10], [4, 10]]);
  expect(stopped).toBe(true);
});
