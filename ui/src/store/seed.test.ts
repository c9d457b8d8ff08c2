import { describe, expect, it } from 'vitest';
import type { DesktopAdapter } from '../storage/desktopAdapter.ts';
import { defaultPinHash } from '../users/pin.ts';
import { seedIfEmpty } from './seed.ts';
import { snapshot, stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

const names = async (adapter: DesktopAdapter, collection: string) =>
  (await adapter.getAll(collection)).map((row) => [row.name, row.sort_order]);

describe('seedIfEmpty', () => {
  it('gives an empty database a working salon, and a second run inserts nothing', async () => {
    const { adapter } = host;
    await adapter.initialize();
    expect(await seedIfEmpty(adapter)).toEqual({ seededServices: true });

    expect(await adapter.getAll('users')).toEqual([
      expect.objectContaining({
        username: 'admin',
        display_name: 'مدير الصالون',
        pin_hash: defaultPinHash,
        role: 'owner',
        is_active: 1,
      }),
    ]);
    expect((await adapter.getAll('customers')).map((row) => [row.id, row.name])).toEqual([['walk_in', 'زبون غير دائم']]);
    expect((await adapter.getAll('currencies')).map((row) => [row.code, row.name, row.symbol, row.is_base])).toEqual([
      ['SYP', 'ليرة سورية', 'ل.س', 1],
      ['USD', 'دولار أمريكي', '$', 0],
      ['TRY', 'ليرة تركية', '₺', 0],
    ]);
    expect((await adapter.getAll('exchange_rates')).map((row) => [row.currency_code, row.rate, row.set_by])).toEqual([
      ['USD', 130, null],
      ['TRY', 2.8, null],
    ]);
    expect(await names(adapter, 'service_categories')).toEqual(
      ['قص شعر', 'تهذيب لحية', 'حلاقة كاملة', 'صبغة', 'عناية بالبشرة', 'خدمات أطفال', 'باقات'].map((name, i) => [name, i]),
    );
    const categories = new Map((await adapter.getAll('service_categories')).map((row) => [row.id, row.name]));
    expect(
      (await adapter.getAll('services')).map((row) => [
        row.name,
        categories.get(row.category_id),
        row.price,
        row.duration_minutes,
        row.currency,
        row.commission_override,
        row.is_active,
      ]),
    ).toEqual([
      ['قص شعر رجالي', 'قص شعر', 250, 30, 'SYP', null, 1],
      ['تهذيب لحية', 'تهذيب لحية', 150, 20, 'SYP', null, 1],
      ['حلاقة كاملة (شعر + لحية)', 'حلاقة كاملة', 400, 45, 'SYP', null, 1],
      ['قص أطفال', 'خدمات أطفال', 200, 25, 'SYP', null, 1],
      ['صبغة شعر', 'صبغة', 750, 60, 'SYP', null, 1],
      ['تنظيف بشرة', 'عناية بالبشرة', 350, 40, 'SYP', null, 1],
    ]);
    expect(await names(adapter, 'expense_categories')).toEqual(
      ['إيجار', 'كهرباء وماء', 'مواد ومستلزمات', 'صيانة', 'رواتب وأجور', 'تسويق', 'أخرى'].map((name, i) => [name, i]),
    );
    expect(
      await Promise.all(['salon_name', 'default_currency', 'theme'].map((key) => adapter.getSetting(key))),
    ).toEqual(['كافيلو برو', 'SYP', 'light']);

    const before = await snapshot(adapter);
    expect(await seedIfEmpty(adapter)).toEqual({ seededServices: false });
    expect(await snapshot(adapter)).toEqual(before);
  });

  it.each<[string, (adapter: DesktopAdapter) => Promise<void>, (adapter: DesktopAdapter) => Promise<void>]>([
    [
      'a database with services but no rates gets only the rates',
      async (adapter) => {
        await seedIfEmpty(adapter);
        await adapter.bulkDelete('exchange_rates', (await adapter.getAll('exchange_rates')).map((row) => String(row.id)));
      },
      async (adapter) => {
        expect((await adapter.getAll('exchange_rates')).map((row) => [row.currency_code, row.rate])).toEqual([
          ['USD', 130],
          ['TRY', 2.8],
        ]);
      },
    ],
    [
      'categories without the dye category leave the dye service without one',
      async (adapter) => {
        await adapter.insert('service_categories', { id: 'k1', name: 'قص شعر', sort_order: 0, created_at: stamp });
      },
      async (adapter) => {
        expect((await adapter.getAll('service_categories')).map((row) => row.id)).toEqual(['k1']);
        const services = await adapter.getAll('services');
        expect(services.find((row) => row.name === 'قص شعر رجالي')?.category_id).toBe('k1');
        expect(services.find((row) => row.name === 'صبغة شعر')?.category_id).toBeNull();
      },
    ],
    [
      'settings already there keep their values',
      async (adapter) => {
        await adapter.setSetting('salon_name', 'صالون النخبة');
        await adapter.setSetting('theme', '');
      },
      async (adapter) => {
        expect(await adapter.getSetting('salon_name')).toBe('صالون النخبة');
        expect(await adapter.getSetting('theme')).toBe('');
        expect(await adapter.getSetting('default_currency')).toBe('SYP');
      },
    ],
  ])('%s', async (_, prepare, check) => {
    const { adapter } = host;
    await adapter.initialize();
    await prepare(adapter);
    const others = await snapshot(adapter);
    await seedIfEmpty(adapter);
    await check(adapter);
    // Every collection that was not empty before is as it was.
    const after = await snapshot(adapter);
    for (const [name, rows] of Object.entries(others)) if (rows.length > 0) expect(after[name]).toEqual(rows);
  });
});
