/*
 * Customers: added, edited, archived and deleted. A customer whom any
 * appointment or debt names (on any day, so read through the adapter rather
 * than the store's one day) keeps their history and cannot be deleted; the
 * walk-in customer is a fixed record and can be neither deleted nor archived.
 * Deletion refusals are answers, not failures: the screens show the reason.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { customerPhotoDeleteSteps } from './photoActions.ts';
import { walkInCustomerId } from './vocabulary.ts';
import { deleteStep, updateStep } from './writeSteps.ts';
import type { CustomerActions } from './sliceTypes.ts';

const customerDeletionReasons = {
  walkIn: 'الزبون غير الدائم سجل نظامي أساسي ولا يمكن حذفه.',
  appointments: 'لا يمكن حذف هذا الزبون لأنه مرتبط بمواعيد مسجلة.',
  debts: 'لا يمكن حذف هذا الزبون لأنه مرتبط بديون مسجلة.',
} as const;

/** The customers named by any appointment or debt; the rows counted by customer, not read. */
export async function linkedCustomerIds(adapter: StorageAdapter): Promise<Set<string>> {
  const groups = await Promise.all(['appointments', 'debts'].map((collection) => adapter.sumRows(collection, { group_by: ['customer_id'] })));
  return new Set(groups.flat().map(({ group }) => String(group.customer_id)));
}

/** Whether any row of the collection names the customer: one indexed row at most. */
async function namesCustomer(adapter: StorageAdapter, collection: 'appointments' | 'debts', customerId: string): Promise<boolean> {
  const found = await adapter.findRows(collection, { where: [{ column: 'customer_id', op: '=', value: customerId }], limit: 1 });
  return found.length > 0;
}

const nameOf = (row: Row | string | null | undefined): string =>
  typeof row === 'object' && row !== null && typeof row.name === 'string' ? row.name : '';

export function createCustomerActions({ set, get }: StoreContext): CustomerActions {
  const dropFromPhotoMap = (ids: readonly string[]): void =>
    set((state) => {
      const map = { ...state.primaryPhotoMap };
      for (const id of ids) delete map[id];
      return { primaryPhotoMap: map };
    });

  /** Deletes the customers with their photos; the caller has already left out the protected ones. */
  const deleteFree = async (ids: readonly string[], details: string): Promise<void> => {
    await get().commitSteps([
      ...(await customerPhotoDeleteSteps(get().adapter, ids)),
      ...ids.map((id) => deleteStep('customers', id)),
      activityStep(get, 'delete', 'customer', undefined, details),
    ]);
    await get().refreshAll();
    dropFromPhotoMap(ids);
  };

  const heldName = (id: string): string => nameOf(get().customers.find((row) => row.id === id));

  const freeOf = async (ids: readonly string[]): Promise<string[]> => {
    const linked = await linkedCustomerIds(get().adapter);
    return ids.filter((id) => id !== walkInCustomerId && !linked.has(id));
  };

  return {
    async addCustomer(fields) {
      const row: Row = { ...fields, id: newId(), visit_count: 0, total_paid: 0, created_at: nowIso() };
      await get().adapter.insert('customers', row);
      await get().refreshAll();
      return row;
    },

    async updateCustomer(id, changes) {
      await get().adapter.update('customers', id, changes);
      await get().refreshAll();
    },

    async archiveCustomer(id, reason) {
      if (id === walkInCustomerId) return;
      await get().commitSteps([
        updateStep('customers', id, { is_archived: true, archive_reason: reason?.trim() ?? '', archived_at: nowIso() }),
        activityStep(get, 'archive', 'customer', id, heldName(id)),
      ]);
      await get().refreshAll();
    },

    async unarchiveCustomer(id) {
      await get().commitSteps([
        updateStep('customers', id, { is_archived: false, archive_reason: '', archived_at: '' }),
        activityStep(get, 'unarchive', 'customer', id, heldName(id)),
      ]);
      await get().refreshAll();
    },

    async deleteCustomer(id) {
      if (id === walkInCustomerId) return { ok: false, reason: customerDeletionReasons.walkIn };
      const { adapter } = get();
      const [visited, owes] = await Promise.all([namesCustomer(adapter, 'appointments', id), namesCustomer(adapter, 'debts', id)]);
      if (visited) return { ok: false, reason: customerDeletionReasons.appointments };
      if (owes) return { ok: false, reason: customerDeletionReasons.debts };
      const row = await adapter.getById('customers', id);
      await get().commitSteps([
        ...(await customerPhotoDeleteSteps(adapter, [id])),
        deleteStep('customers', id),
        activityStep(get, 'delete', 'customer', id, nameOf(row)),
      ]);
      await get().refreshAll();
      dropFromPhotoMap([id]);
      return { ok: true };
    },

    async deleteAllFreeCustomers() {
      const held = get().customers;
      const free = await freeOf(held.map((row) => String(row.id)));
      if (free.length === 0) return { deleted: 0, kept: held.length };
      await deleteFree(free, activityDetails.freeCustomersDeleted(free.length));
      return { deleted: free.length, kept: held.length - free.length };
    },

    async deleteCustomersByIds(ids) {
      const free = await freeOf(ids);
      if (free.length === 0) return { deleted: 0, skipped: ids.length };
      await deleteFree(free, activityDetails.chosenCustomersDeleted(free.length));
      return { deleted: free.length, skipped: ids.length - free.length };
    },

    getLinkedCustomerIds: () => linkedCustomerIds(get().adapter),
  };
}
