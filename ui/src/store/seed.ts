/*
 * A working salon for a new database: the owner account, the walk-in
 * customer, currencies with rates, categories, six services and three
 * settings. Runs on every start; each step looks at its own collection only
 * and fills it when empty, so a partly filled database gets just what it
 * lacks. A failing step is reported and the next one runs.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { defaultPinHash } from '../users/pin.ts';
import { newId, nowIso } from './ids.ts';
import { defaultSalonName } from './settings.ts';
import { walkInCustomerId, walkInCustomerName } from './vocabulary.ts';
import { insertStep } from './writeSteps.ts';

export interface SeedResult {
  /** This run inserted all six services (the demo offer follows). */
  readonly seededServices: boolean;
}

const seedCurrencies = [
  { code: 'SYP', name: 'ليرة سورية', symbol: 'ل.س', is_base: true },
  { code: 'USD', name: 'دولار أمريكي', symbol: '$', is_base: false },
  { code: 'TRY', name: 'ليرة تركية', symbol: '₺', is_base: false },
] as const;

/** Pounds per unit. */
const defaultRates: Readonly<Record<string, number>> = { USD: 130, TRY: 2.8 };

const serviceCategoryNames = [
  'قص شعر',
  'تهذيب لحية',
  'حلاقة كاملة',
  'صبغة',
  'عناية بالبشرة',
  'خدمات أطفال',
  'باقات',
] as const;

const seedServices = [
  { name: 'قص شعر رجالي', category: 'قص شعر', price: 250, duration_minutes: 30 },
  { name: 'تهذيب لحية', category: 'تهذيب لحية', price: 150, duration_minutes: 20 },
  { name: 'حلاقة كاملة (شعر + لحية)', category: 'حلاقة كاملة', price: 400, duration_minutes: 45 },
  { name: 'قص أطفال', category: 'خدمات أطفال', price: 200, duration_minutes: 25 },
  { name: 'صبغة شعر', category: 'صبغة', price: 750, duration_minutes: 60 },
  { name: 'تنظيف بشرة', category: 'عناية بالبشرة', price: 350, duration_minutes: 40 },
] as const;

const expenseCategoryNames = [
  'إيجار',
  'كهرباء وماء',
  'مواد ومستلزمات',
  'صيانة',
  'رواتب وأجور',
  'تسويق',
  'أخرى',
] as const;

const seedSettings: readonly (readonly [string, string])[] = [
  ['salon_name', defaultSalonName],
  ['default_currency', 'SYP'],
  ['theme', 'light'],
];

const isEmpty = async (adapter: StorageAdapter, collection: string): Promise<boolean> =>
  (await adapter.getAll(collection)).length === 0;

// One batch per list, so that a list is never left half made: a list that is
// not empty is not seeded again.
async function insertCategories(adapter: StorageAdapter, collection: string, names: readonly string[]): Promise<void> {
  await adapter.writeBatch(
    names.map((name, sortOrder) => insertStep(collection, { id: newId(), name, sort_order: sortOrder, created_at: nowIso() })),
  );
}

export async function seedIfEmpty(adapter: StorageAdapter): Promise<SeedResult> {
  let seededServices = false;

  const steps: readonly (readonly [string, () => Promise<void>])[] = [
    [
      'users',
      async () => {
        if (!(await isEmpty(adapter, 'users'))) return;
        await adapter.insert('users', {
          id: newId(),
          username: 'admin',
          display_name: 'مدير الصالون',
          pin_hash: defaultPinHash,
          role: 'owner',
          is_active: true,
          created_at: nowIso(),
        });
      },
    ],
    [
      'walk_in',
      async () => {
        if ((await adapter.getById('customers', walkInCustomerId)) !== null) return;
        await adapter.insert('customers', {
          id: walkInCustomerId,
          name: walkInCustomerName,
          visit_count: 0,
          total_paid: 0,
          created_at: nowIso(),
        });
      },
    ],
    [
      'currencies',
      async () => {
        if (!(await isEmpty(adapter, 'currencies'))) return;
        await adapter.bulkInsert(
          'currencies',
          seedCurrencies.map((currency) => ({ id: newId(), ...currency, created_at: nowIso() })),
        );
      },
    ],
    [
      'exchange_rates',
      async () => {
        if (!(await isEmpty(adapter, 'exchange_rates'))) return;
        const rates: Row[] = [];
        for (const currency of await adapter.getAll('currencies')) {
          const rate = typeof currency.code === 'string' ? defaultRates[currency.code] : undefined;
          if (currency.is_base || rate === undefined) continue;
          rates.push({ id: newId(), currency_code: currency.code, rate, created_at: nowIso() });
        }
        if (rates.length > 0) await adapter.bulkInsert('exchange_rates', rates);
      },
    ],
    [
      'service_categories',
      async () => {
        if (await isEmpty(adapter, 'service_categories')) {
          await insertCategories(adapter, 'service_categories', serviceCategoryNames);
        }
      },
    ],
    [
      'services',
      async () => {
        if (!(await isEmpty(adapter, 'services'))) return;
        const categories = await adapter.getAll('service_categories');
        await adapter.writeBatch(
          seedServices.map(({ category, ...service }) => {
            const categoryId = categories.find((row) => row.name === category)?.id;
            return insertStep('services', {
              id: newId(),
              ...(categoryId === undefined ? {} : { category_id: categoryId }),
              ...service,
              currency: 'SYP',
              commission_override: null,
              is_active: true,
              created_at: nowIso(),
            });
          }),
        );
        seededServices = true;
      },
    ],
    [
      'expense_categories',
      async () => {
        if (await isEmpty(adapter, 'expense_categories')) {
          await insertCategories(adapter, 'expense_categories', expenseCategoryNames);
        }
      },
    ],
    [
      'settings',
      async () => {
        for (const [key, value] of seedSettings) {
          if ((await adapter.getSetting(key)) === null) await adapter.setSetting(key, value);
        }
      },
    ],
  ];

  for (const [name, step] of steps) {
    try {
      await step();
    } catch (error) {
      console.error(`seed: ${name} failed`, error);
    }
  }
  return { seededServices };
}
