/*
 * The customers page's lists, derived once per customers list: the two tabs
 * (walk-in left out) with what the search compares taken from each row at
 * the tab's first search, so that a keystroke only compares strings, and
 * kept with each row object for the lists read after it. What it finds is
 * exactly what `matchesCustomerSearch` keeps over the tab. The customer pickers
 * search these lists too, by name and phone only, keeping the few rows they
 * draw and counting the rest.
 */
import type { CustomerRecord } from '../store/records.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** What the search compares of one customer. */
export interface SearchKeys {
  readonly name: string;
  readonly phone: string;
  /** Lower-cased: the e-mail is searched without regard to case. */
  readonly email: string;
}

/** The rows of one tab with their search keys, index for index. */
export interface SearchableTab {
  readonly rows: readonly CustomerRecord[];
  readonly keys: readonly SearchKeys[];
}

export interface CustomerLists {
  /** Every customer, the walk-in and the archived ones too. */
  readonly every: SearchableTab;
  /** Every customer but the walk-in. */
  readonly all: SearchableTab;
  readonly active: SearchableTab;
  readonly archived: SearchableTab;
  readonly walkIn: CustomerRecord | undefined;
}

/*
 * Kept with the row object: the store keeps a customer that did not change
 * as the same object, so a list read again after a checkout takes the keys
 * of all but the changed rows as they were.
 */
const keysOfRow = new WeakMap<CustomerRecord, SearchKeys>();

function searchKeys(row: CustomerRecord): SearchKeys {
  let keys = keysOfRow.get(row);
  if (keys === undefined) {
    keys = { name: text(row.name), phone: text(row.phone), email: text(row.email).toLowerCase() };
    keysOfRow.set(row, keys);
  }
  return keys;
}

/** The keys are taken at the first search of the tab: opening a page of twelve thousand customers draws it without them. */
function searchable(rows: readonly CustomerRecord[]): SearchableTab {
  let keys: readonly SearchKeys[] | undefined;
  return {
    rows,
    get keys() {
      return (keys ??= rows.map(searchKeys));
    },
  };
}

const derived = new WeakMap<readonly CustomerRecord[], CustomerLists>();

/** The lists of `customers`, derived on the first call for that very list and kept with it. */
export function customerLists(customers: readonly CustomerRecord[]): CustomerLists {
  let lists = derived.get(customers);
  if (lists === undefined) {
    const all = customers.filter((customer) => customer.id !== walkInCustomerId);
    lists = {
      every: searchable(customers),
      all: searchable(all),
      active: searchable(all.filter((customer) => !customer.is_archived)),
      archived: searchable(all.filter((customer) => customer.is_archived)),
      walkIn: customers.find((customer) => customer.id === walkInCustomerId),
    };
    derived.set(customers, lists);
  }
  return lists;
}

/** The tab's rows whose name or phone holds `search`, or whose e-mail does in any case; all of them for an empty search. */
export function searchTab(tab: SearchableTab, search: string): readonly CustomerRecord[] {
  if (search === '') return tab.rows;
  const lower = search.toLowerCase();
  const { rows, keys } = tab;
  const found: CustomerRecord[] = [];
  for (let k = 0; k < rows.length; k++) {
    const { name, phone, email } = keys[k] as SearchKeys;
    if (name.includes(search) || phone.includes(search) || email.includes(lower)) found.push(rows[k] as CustomerRecord);
  }
  return found;
}

/** The first rows of a search, at most as many as asked for, and how many more rows match. */
export interface FirstMatches {
  readonly shown: readonly CustomerRecord[];
  readonly more: number;
}

/** The first `count` rows of the tab whose name or phone holds `search` as typed, or of all its rows for an empty search. */
export function firstByNameOrPhone(tab: SearchableTab, search: string, count: number): FirstMatches {
  if (search === '') return { shown: tab.rows.slice(0, count), more: Math.max(0, tab.rows.length - count) };
  const { rows, keys } = tab;
  const shown: CustomerRecord[] = [];
  let more = 0;
  for (let k = 0; k < rows.length; k++) {
    const { name, phone } = keys[k] as SearchKeys;
    if (!name.includes(search) && !phone.includes(search)) continue;
    if (shown.length < count) shown.push(rows[k] as CustomerRecord);
    else more += 1;
  }
  return { shown, more };
}
