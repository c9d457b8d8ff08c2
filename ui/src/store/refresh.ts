/*
 * Re-reading the working data. The host never pushes changes, so every
 * action ends by reading back what it changed. Rows arrive as the host maps
 * them (booleans as 1/0, lists as JSON text) and are normalised here, once,
 * so that screens read one shape; the selected day's appointments are the
 * only ones held, with their service lines and payments and no others.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { AppData, StoreContext } from './appStore.ts';
import type { BarberRecord, CustomerRecord, UserRecord } from './records.ts';
import { versionStamp } from './dataVersions.ts';
import { keepSame, mapRows, sortRows } from './followedLists.ts';
import { nowIso } from './ids.ts';
import { parseJsonArray } from './lists.ts';
import { readRowsOfVisits } from './visitReads.ts';
import { walkInCustomerId, walkInCustomerName } from './vocabulary.ts';
import type { RefreshSlice } from './sliceTypes.ts';

const storedTrue = (value: unknown): boolean => value === true || value === 1;

const textKey = (value: unknown): string => (typeof value === 'string' ? value : '');

const byText =
  (key: string, direction: 1 | -1) =>
  (a: Row, b: Row): number => {
    const x = textKey(a[key]);
    const y = textKey(b[key]);
    return x < y ? -direction : x > y ? direction : 0;
  };

const sortedBy = (rows: Row[], compare: (a: Row, b: Row) => number): Row[] => [...rows].sort(compare);

const bySortOrder = (a: Row, b: Row): number => Number(a.sort_order ?? 0) - Number(b.sort_order ?? 0);

export function normaliseUser(row: Row): UserRecord {
  const { allowed_pages: stored, ...rest } = row;
  let pages: unknown = stored;
  if (typeof stored === 'string') {
    try {
      pages = JSON.parse(stored);
    } catch {
      pages = undefined;
    }
  }
  return {
    ...rest,
    is_active: storedTrue(row.is_active),
    ...(Array.isArray(pages) ? { allowed_pages: pages } : {}),
  };
}

export function normaliseBarber(row: Row): BarberRecord {
  const { work_days: days } = row;
  return {
    ...row,
    work_days: typeof days === 'string' ? parseJsonArray(days) : Array.isArray(days) ? days : [],
    is_active: storedTrue(row.is_active),
    pay_model: typeof row.pay_model === 'string' && row.pay_model !== '' ? row.pay_model : 'commission',
    fixed_wage: typeof row.fixed_wage === 'number' ? row.fixed_wage : 0,
    week_start_day: typeof row.week_start_day === 'number' ? row.week_start_day : 6,
    annual_leave_days: typeof row.annual_leave_days === 'number' ? row.annual_leave_days : 14,
  };
}

export function normaliseCustomer(row: Row): CustomerRecord {
  return { ...row, is_vip: storedTrue(row.is_vip), is_archived: storedTrue(row.is_archived) };
}

const byStartTime = byText('start_time', 1);
const newestFirst = byText('created_at', -1);

/** The newest rate of each currency, newest first. */
export function latestRatePerCurrency(rows: Row[]): Row[] {
  const seen = new Set<unknown>();
  return sortedBy(rows, newestFirst).filter((row) => {
    if (seen.has(row.currency_code)) return false;
    seen.add(row.currency_code);
    return true;
  });
}

/** The customers read, with the walk-in customer put back when it went missing. */
async function withWalkIn(adapter: StorageAdapter, customers: Row[]): Promise<Row[]> {
  if (customers.some((row) => row.id === walkInCustomerId)) return customers;
  const walkIn: Row = {
    id: walkInCustomerId,
    name: walkInCustomerName,
    visit_count: 0,
    total_paid: 0,
    created_at: nowIso(),
  };
  try {
    await adapter.insert('customers', walkIn);
    return [...customers, walkIn];
  } catch {
    return customers;
  }
}

/** The lists of one store, each kept from refresh to refresh (see followedLists.ts). */
function createFollowedLists() {
  const activeBarbers = keepSame<BarberRecord>();
  const activeServices = keepSame<Row>();
  const activePackages = keepSame<Row>();
  const latestRates = keepSame<Row>();
  const barbers = mapRows(normaliseBarber);
  const kept = new Map<string, (rows: Row[]) => Row[]>();
  return {
    users: mapRows(normaliseUser),
    barbers: (rows: readonly Row[]) => activeBarbers(barbers(rows).filter((row) => row.is_active)),
    customers: mapRows(normaliseCustomer),
    services: (rows: readonly Row[]) => activeServices(rows.filter((row) => Boolean(row.is_active))),
    packages: (rows: readonly Row[]) => activePackages(rows.filter((row) => Boolean(row.is_active))),
    serviceCategories: sortRows(bySortOrder),
    expenseCategories: sortRows(bySortOrder),
    exchangeRates: (rows: Row[]) => latestRates(latestRatePerCurrency(rows)),
    appointments: sortRows(byStartTime),
    /** A list held as read. */
    same(key: string, rows: Row[]): Row[] {
      let follow = kept.get(key);
      if (follow === undefined) kept.set(key, (follow = keepSame<Row>()));
      return follow(rows);
    },
  };
}

export function createRefreshSlice({ set, get }: StoreContext, today: string): RefreshSlice {
  const lists = createFollowedLists();

  /** The selected day's visits with their lines and payments, as the store holds them. */
  async function readDay(adapter: StorageAdapter): Promise<Pick<AppData, 'appointments' | 'dayServiceLines' | 'dayPayments'>> {
    const appointments = await adapter.query('appointments', { date: get().selectedDate });
    const [lines, payments] = await Promise.all([
      readRowsOfVisits(adapter, 'appointment_services', appointments),
      readRowsOfVisits(adapter, 'payments', appointments),
    ]);
    return {
      appointments: lists.appointments(appointments),
      dayServiceLines: lists.same('dayServiceLines', lines),
      dayPayments: lists.same('dayPayments', payments),
    };
  }

  // The open debts are read again only once a write has touched the debts:
  // most actions leave them alone.
  let openDebtsStamp: string | null = null;
  async function readOpenDebts(adapter: StorageAdapter): Promise<Row[]> {
    const stamp = versionStamp(get().dataVersions, ['debts']);
    if (stamp === openDebtsStamp) return get().openDebts;
    const rows = await adapter.findRows('debts', { where: [{ column: 'status', op: '=', value: 'open' }] });
    openDebtsStamp = stamp;
    return lists.same('openDebts', rows);
  }

  return {
    selectedDate: today,

    async setSelectedDate(date) {
      if (date === get().selectedDate) return;
      set({ selectedDate: date });
      await get().refreshAppointments();
    },

    async refreshAll() {
      const { adapter } = get();
      const all = (collection: string): Promise<Row[]> => adapter.getAll(collection);
      const [
        barbers,
        serviceCategories,
        services,
        customers,
        day,
        currencies,
        exchangeRates,
        dailyClosings,
        expenseCategories,
        advances,
        advanceInstallments,
        packages,
        packageItems,
        openDebts,
        payables,
        users,
        leaves,
        partners,
      ] = await Promise.all([
        all('barbers'),
        all('service_categories'),
        all('services'),
        all('customers'),
        readDay(adapter),
        all('currencies'),
        all('exchange_rates'),
        all('daily_closings'),
        all('expense_categories'),
        all('advances'),
        all('advance_installments'),
        all('packages'),
        all('package_items'),
        readOpenDebts(adapter),
        all('payables'),
        all('users'),
        all('leaves'),
        all('partners'),
      ]);
      const same = lists.same;
      const data: Omit<AppData, 'customerPhotos' | 'primaryPhotoMap'> = {
        users: lists.users(users),
        barbers: lists.barbers(barbers),
        serviceCategories: lists.serviceCategories(serviceCategories),
        services: lists.services(services),
        customers: lists.customers(await withWalkIn(adapter, customers)),
        ...day,
        currencies: same('currencies', currencies),
        exchangeRates: lists.exchangeRates(exchangeRates),
        dailyClosings: same('dailyClosings', dailyClosings),
        expenseCategories: lists.expenseCategories(expenseCategories),
        advances: same('advances', advances),
        advanceInstallments: same('advanceInstallments', advanceInstallments),
        packages: lists.packages(packages),
        packageItems: same('packageItems', packageItems),
        openDebts,
        payables: same('payables', payables),
        leaves: same('leaves', leaves),
        partners: same('partners', partners),
      };
      set(data);
    },

    async refreshUsers() {
      set({ users: lists.users(await get().adapter.getAll('users')) });
    },

    async refreshAppointments() {
      const { adapter } = get();
      set(await readDay(adapter));
    },

    async refreshLeaves() {
      set({ leaves: lists.same('leaves', await get().adapter.getAll('leaves')) });
    },

    async refreshAfterCheckout() {
      const { adapter } = get();
      const [day, openDebts, customers] = await Promise.all([readDay(adapter), readOpenDebts(adapter), adapter.getAll('customers')]);
      set({
        ...day,
        openDebts,
        customers: lists.customers(await withWalkIn(adapter, customers)),
      });
    },
  };
}
