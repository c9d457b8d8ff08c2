/*
 * The desktop storage's held collections against the real host: after
 * random sequences of every kind of write, what `getAll` answers is exactly
 * what a fresh get_all gives, in the same order with the same values.
 */
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hostLacksCommand, startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { seededRandom } from '../testing/seededRandom.ts';
import { DesktopAdapter } from './desktopAdapter.ts';
import type { Row } from './storageAdapter.ts';

const lacksDemo = await hostLacksCommand('load_demo_scenario');

const followed = ['customers', 'appointments', 'service_categories', 'activity_log'] as const;
type Followed = (typeof followed)[number];

let host: HostRunner;
let uninstall: () => void;
beforeEach(async () => {
  host = await startHostRunner();
  uninstall = host.installAsBridge();
});
afterEach(async () => {
  uninstall();
  await host.close();
});

const fresh = async (collection: string): Promise<string> =>
  JSON.stringify(JSON.parse((await host.invoke('get_all', { collection })) as string));

async function expectFresh(adapter: DesktopAdapter, names: readonly Followed[], step: string): Promise<void> {
  // All asked in one turn, as the store's refreshes do.
  const held = await Promise.all(names.map((name) => adapter.getAll(name)));
  for (const [k, name] of names.entries()) {
    expect(JSON.stringify(held[k]), `${name} after ${step}`).toBe(await fresh(name));
  }
}

describe('DesktopAdapter replica', () => {
  it.each([1, 2, 3])('answers what get_all answers after every step of random writes (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    const adapter = new DesktopAdapter();
    await adapter.initialize();
    let serial = 0;
    const id = (prefix: string): string => `${prefix}${++serial}`;
    const customer = (): Row => ({ id: id('c'), name: `زبون ${serial}`, created_at: `t${serial}` });
    const category = (): Row => ({ id: id('k'), name: `فئة ${serial}`, sort_order: random.below(5), created_at: 'x' });
    // Log entries sometimes come without an id: the journal follows them all the same.
    const entry = (): Row => ({ ...(random.next() < 0.2 ? {} : { id: id('l') }), action: 'a', entity_type: 'e', created_at: 'x' });
    const idsOf = async (name: Followed): Promise<string[]> =>
      (JSON.parse((await host.invoke('get_all', { collection: name })) as string) as Row[])
        .map((row) => row.id)
        .filter((value): value is string => typeof value === 'string');
    const appointment = (customerId: string): Row => ({
      id: id('a'),
      customer_id: customerId,
      date: '2024-05-06',
      start_time: '10:00',
      duration_minutes: 30,
      created_at: 'x',
    });
    const makers: Record<Exclude<Followed, 'appointments'>, () => Row> = {
      customers: customer,
      service_categories: category,
      activity_log: entry,
    };
    const writable = ['customers', 'service_categories', 'activity_log'] as const;
    // A write the host refuses (a row still named by another) is a step like any other.
    const tolerate = (work: Promise<unknown>): Promise<unknown> =>
      work.catch((error: unknown) => {
        if (typeof error !== 'string') throw error;
      });
    const changes: Record<Followed, () => Row> = {
      customers: () => ({ name: `بعد ${serial++}` }),
      service_categories: () => ({ sort_order: random.below(9) }),
      activity_log: () => ({ details: `بعد ${serial++}` }),
      appointments: () => ({ start_time: '11:00' }),
    };

    const steps: Record<string, () => Promise<unknown>> = {
      insert: () => {
        const name = random.pick(writable);
        return adapter.insert(name, makers[name]());
      },
      'insert an appointment': async () => {
        const customers = await idsOf('customers');
        if (customers.length > 0) await adapter.insert('appointments', appointment(random.pick(customers)));
      },
      update: async () => {
        const name = random.pick(followed);
        const ids = await idsOf(name);
        if (ids.length === 0) return;
        return adapter.update(name, random.pick(ids), changes[name]());
      },
      'update that renames the id': async () => {
        const ids = await idsOf('service_categories');
        if (ids.length > 0) await adapter.update('service_categories', random.pick(ids), { id: id('renamed') });
      },
      delete: async () => {
        const name = random.pick(followed);
        const ids = await idsOf(name);
        if (ids.length > 0) await adapter.delete(name, random.pick(ids));
      },
      'bulk insert, some ids already stored': async () => {
        const name = random.pick(writable);
        const stored = (await idsOf(name)).slice(0, 3).map((value) => ({ ...makers[name](), id: value }));
        const rows = Array.from({ length: 1 + random.below(120) }, makers[name]);
        return adapter.bulkInsert(name, [...stored, ...rows]);
      },
      'bulk delete': async () => {
        const name = random.pick(writable);
        const ids = await idsOf(name);
        return adapter.bulkDelete(name, ids.filter(() => random.next() < 0.5));
      },
      'bulk delete rolled back': async () => {
        const customers = await idsOf('customers');
        if (customers.length === 0) return;
        const named = random.pick(customers);
        await adapter.insert('appointments', appointment(named));
        await adapter.bulkDelete('customers', [...customers.filter((value) => value !== named), named]);
      },
      clear: () => adapter.clear(random.pick(['activity_log', 'service_categories'])),
      restore: async () =>
        adapter.restore({
          customers: [customer(), customer()],
          service_categories: [category()],
          activity_log: Array.from({ length: random.below(80) }, entry),
        }),
      'business data wiped by its own command': () => host.invoke('wipe_business_data'),
      ...(lacksDemo ? {} : { 'demo load': () => adapter.loadDemoScenario() }),
    };
    const names = Object.keys(steps);
    const weights = names.map((name) => (['restore', 'demo load', 'clear', 'business data wiped by its own command'].includes(name) ? 1 : 4));
    const total = weights.reduce((sum, weight) => sum + weight, 0);
    const pickStep = (): string => {
      let left = random.next() * total;
      for (const [k, name] of names.entries()) {
        left -= weights[k] ?? 0;
        if (left < 0) return name;
      }
      return names[0] as string;
    };

    for (let n = 0; n < 60; n++) {
      const step = pickStep();
      await tolerate(steps[step]?.() ?? Promise.resolve());
      // Sometimes only some collections: the others are read whole later, behind the held ones.
      const asked = random.next() < 0.3 ? followed.filter(() => random.next() < 0.5) : followed;
      await expectFresh(adapter, asked, `step ${n}: ${step}`);
    }
    await expectFresh(adapter, followed, 'the end');
  }, 120_000);

  it('hands out rows that cannot change what it holds', async () => {
    const adapter = new DesktopAdapter();
    await adapter.initialize();
    await adapter.insert('service_categories', { id: 'k1', name: 'قص', created_at: 'x' });
    const rows = await adapter.getAll('service_categories');
    expect(() => {
      (rows[0] as Row).name = 'changed';
    }).toThrow(TypeError);
    rows.pop();
    rows.push({ id: 'k2' });
    expect(JSON.stringify(await adapter.getAll('service_categories'))).toBe(await fresh('service_categories'));
  });

  it('reads application_settings from the host every time', async () => {
    const adapter = new DesktopAdapter();
    await adapter.initialize();
    await adapter.setSetting('salon_name', 'صالون');
    expect(await adapter.getAll('application_settings')).toEqual(
      expect.arrayContaining([expect.objectContaining({ key: 'salon_name', value: 'صالون' })]),
    );
    await adapter.setSetting('salon_name', 'آخر');
    expect(JSON.stringify(await adapter.getAll('application_settings'))).toBe(await fresh('application_settings'));
  });
});
