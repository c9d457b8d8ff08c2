/*
 * The catalogue: barbers, services, service categories and packages.
 * Barbers, services and packages are deactivated, never deleted, because old
 * appointments and statements still name them. A package's `price` is always
 * in pounds so that checkout never converts it again; `orig_amount` keeps what
 * was typed in the package's own currency.
 */
import type { Row, WriteStep } from '../storage/storageAdapter.ts';
import { activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp, sypCurrency } from './money.ts';
import { deleteSteps, insertStep, updateStep } from './writeSteps.ts';
import type { CatalogueActions, PackageFields } from './sliceTypes.ts';

/** The stored price columns of a package. */
function packagePrice(fields: Pick<PackageFields, 'price' | 'currency' | 'exchange_rate'>) {
  const rate = fields.currency === sypCurrency ? 1 : fields.exchange_rate || 1;
  return {
    price: amountInSyp(fields.price, fields.currency, rate),
    currency: fields.currency,
    orig_amount: fields.price,
    exchange_rate: rate,
  };
}

const packageColumns = (fields: PackageFields): Row => ({
  name: fields.name,
  ...packagePrice(fields),
  duration_minutes: fields.duration_minutes,
  notes: fields.notes,
});

export function createCatalogueActions({ get }: StoreContext): CatalogueActions {
  const add = async (collection: string, fields: Row): Promise<void> => {
    await get().adapter.insert(collection, { ...fields, id: newId(), created_at: nowIso() });
    await get().refreshAll();
  };
  const update = async (collection: string, id: string, changes: Row): Promise<void> => {
    await get().adapter.update(collection, id, changes);
    await get().refreshAll();
  };
  const deactivate = (collection: string, id: string): Promise<void> => update(collection, id, { is_active: false });

  const removeItemSteps = (packageId: string): WriteStep[] =>
    deleteSteps('package_items', get().packageItems.filter((row) => row.package_id === packageId));
  const itemSteps = (packageId: string, serviceIds: readonly string[]): WriteStep[] =>
    serviceIds.map((serviceId) =>
      insertStep('package_items', { id: newId(), package_id: packageId, service_id: serviceId, created_at: nowIso() }),
    );

  return {
    addBarber: (fields) => add('barbers', fields),
    updateBarber: (id, changes) => update('barbers', id, changes),
    deleteBarber: (id) => deactivate('barbers', id),
    addService: (fields) => add('services', fields),
    updateService: (id, changes) => update('services', id, changes),
    deleteService: (id) => deactivate('services', id),

    addCategory: (name) => add('service_categories', { name, sort_order: get().serviceCategories.length }),

    async addPackage(fields) {
      const id = newId();
      await get().commitSteps([
        insertStep('packages', { id, ...packageColumns(fields), is_active: true, created_at: nowIso() }),
        ...itemSteps(id, fields.service_ids),
        activityStep(get, 'create', 'package', id, fields.name),
      ]);
      await get().refreshAll();
    },

    async updatePackage(id, fields) {
      await get().commitSteps([
        updateStep('packages', id, packageColumns(fields)),
        ...removeItemSteps(id),
        ...itemSteps(id, fields.service_ids),
        activityStep(get, 'update', 'package', id, fields.name),
      ]);
      await get().refreshAll();
    },

    async deletePackage(id) {
      await get().commitSteps([
        ...removeItemSteps(id),
        updateStep('packages', id, { is_active: false }),
        activityStep(get, 'delete', 'package', id),
      ]);
      await get().refreshAll();
    },
  };
}
