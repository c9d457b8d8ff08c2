/*
 * Many customers at once: contacts imported from a phone or a sheet, and the
 * customer-list file taken out and brought back. Duplicates are the dialogs'
 * business (they filter before calling); these actions write what they are
 * given, each batch as one bulk insert and one activity entry. A restored
 * customer starts with zero visits and payments: those counters belong to
 * appointments that the file does not carry.
 */
import { buildCustomersListFile, type CustomersListEntry } from '../customers/customerListFile.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { walkInCustomerId } from './vocabulary.ts';
import { insertStep } from './writeSteps.ts';
import type { CustomerListActions } from './sliceTypes.ts';

/** Trimmed text, or absent when nothing is left. */
const trimmed = (value: unknown): string | undefined => {
  const text = typeof value === 'string' ? value.trim() : '';
  return text === '' ? undefined : text;
};

const customerTextFields = [
  'phone',
  'whatsapp',
  'email',
  'birthday',
  'notes',
  'archive_reason',
  'archived_at',
] as const satisfies readonly (keyof CustomersListEntry)[];

export function createCustomerListActions({ get }: StoreContext): CustomerListActions {
  return {
    async importCustomers(contacts) {
      if (contacts.length === 0) return 0;
      const rows: Row[] = contacts.map((contact) => ({
        name: contact.name.trim(),
        phone: trimmed(contact.phone),
        id: newId(),
        visit_count: 0,
        total_paid: 0,
        created_at: nowIso(),
      }));
      await get().commitSteps([
        ...rows.map((row) => insertStep('customers', row)),
        activityStep(get, 'import', 'customer', undefined, activityDetails.customersImported(rows.length)),
      ]);
      await get().refreshAll();
      return rows.length;
    },

    async exportCustomersList() {
      const { adapter, customers, barbers, salonName } = get();
      const photosByCustomer: Record<string, Row[]> = {};
      for (const photo of await adapter.readAll('customer_photos')) {
        (photosByCustomer[String(photo.customer_id)] ??= []).push(photo);
      }
      const barberNames = Object.fromEntries(barbers.map((barber) => [String(barber.id), String(barber.name)]));
      return buildCustomersListFile(
        customers.filter((row) => row.id !== walkInCustomerId),
        photosByCustomer,
        barberNames,
        salonName,
        nowIso(),
      );
    },

    async restoreCustomersList(entries) {
      if (!Array.isArray(entries) || entries.length === 0) return { imported: 0, photos: 0 };
      const barberIds = new Map<string, string>();
      for (const barber of get().barbers) {
        const name = trimmed(barber.name);
        if (name !== undefined) barberIds.set(name, String(barber.id));
      }
      const customers: Row[] = [];
      const photos: Row[] = [];
      for (const entry of entries as readonly unknown[]) {
        if (typeof entry !== 'object' || entry === null) continue;
        const source = entry as Partial<Record<keyof CustomersListEntry, unknown>>;
        const name = trimmed(source.name);
        if (name === undefined) continue;
        const id = newId();
        const barberName = trimmed(source.preferred_barber_name);
        const customer: Row = { id, name };
        for (const field of customerTextFields) customer[field] = trimmed(source[field]);
        customers.push({
          ...customer,
          is_vip: source.is_vip === true,
          is_archived: source.is_archived === true,
          preferred_barber_id: barberName === undefined ? undefined : barberIds.get(barberName),
          visit_count: 0,
          total_paid: 0,
          created_at: trimmed(source.created_at) ?? nowIso(),
        });
        for (const photo of Array.isArray(source.photos) ? (source.photos as unknown[]) : []) {
          if (typeof photo !== 'object' || photo === null) continue;
          const item = photo as Row;
          if (typeof item.data !== 'string' || item.data === '') continue;
          photos.push({
            id: newId(),
            customer_id: id,
            data: item.data,
            label: trimmed(item.label),
            is_primary: item.is_primary === 1 ? 1 : 0,
            sort_order: typeof item.sort_order === 'number' && Number.isFinite(item.sort_order) ? item.sort_order : 0,
            created_at: trimmed(item.created_at) ?? nowIso(),
          });
        }
      }
      if (customers.length === 0) return { imported: 0, photos: 0 };
      await get().commitSteps([
        ...customers.map((row) => insertStep('customers', row)),
        ...photos.map((row) => insertStep('customer_photos', row)),
        activityStep(get, 'import', 'customer', undefined, activityDetails.customersRestored(customers.length, photos.length)),
      ]);
      await get().refreshAll();
      return { imported: customers.length, photos: photos.length };
    },
  };
}
