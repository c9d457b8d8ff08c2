/*
 * The customers page's lists, derived once per customers list: the two tabs
 * (walk-in left out) with what the search compares taken from each row at
 * the tab's first search, so that a keystroke only compares strings. What it finds is exactly
 * what `matchesCustomerSearch` keeps over the tab. The customer pickers
 * search these lists too, by name and phone only, keeping the few rows they
 * draw and counting the rest.
 */
import type { CustomerRecord } from '../store/records.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The rows of one tab with their search keys, index for index. */
export interface SearchableTab {
  readonly rows: readonly CustomerRecord[];
  readonly names: readonly string[];
  readonly phones: readonly string[];
  /** Lower-cased: the e-mail is searched without regard to case. */
  readonly emails: readonly string[];
}

export interface CustomerLists {
  /** Every customer, the walk-in and the archived ones too. */
  readonly every: SearchableTab;
  /** Every customer but the walk-in. */
  readonly all: readonly CustomerRecord[];
  readonly active: SearchableTab;
  readonly archived: SearchableTab;
  readonly walkIn: CustomerRecord | undefined;
}

/** The keys are taken at the first search of the tab: opening a page of twelve thousand customers draws it without them. */
function searchable(rows: readonly CustomerRecord[]): SearchableTab {
  let names: readonly string[] | undefined;
  let phones: readonly string[] | undefined;
  let emails: readonly string[] | undefined;
  return {
    rows,
    get names() {
      return (names ??= rows.map((row) => text(row.name)));
    },
    get phones() {
      return (phones ??= rows.map((row) => text(row.phone)));
    },
    get emails() {
      return (emails ??= rows.map((row) => text(row.email).toLowerCase()));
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
      all,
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
  const { names, phones, emails } = tab;
  const found: CustomerRecord[] = [];
  tab.rows.forEach((row, k) => {
    if ((names[k] as string).includes(search) || (phones[k] as string).includes(search) || (emails[k] as string).includes(lower)) {
      found.push(row);
    }
  });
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
  const { names, phones } = tab;
  const shown: CustomerRecord[] = [];
  let more = 0;
  tab.rows.forEach((row, k) => {
    if (!(names[k] as string).includes(search) && !(phones[k] as string).includes(search)) return;
    if (shown.length < count) shown.push(row);
    else more += 1;
  });
  return { shown, more };
}
