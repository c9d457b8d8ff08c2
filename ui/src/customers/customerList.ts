/*
 * What the customers page computes from the store: the search rule, paging,
 * the chat number of a row, the customers free to delete, and the tri-state
 * "select all" shared by the lists that take a choice.
 */
import type { CustomerRecord } from '../store/records.ts';
import { toWhatsappNumber } from './whatsapp.ts';
import { failureText } from '../shell/kit/errorText.ts';

export const customersPageSize = 100;

/** The word typed to confirm a bulk deletion. */
export const deleteConfirmWord = 'حذف';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** Name or phone as stored; an empty search keeps everyone. */
export function matchesNameOrPhone(customer: CustomerRecord, search: string): boolean {
  return search === '' || text(customer.name).includes(search) || text(customer.phone).includes(search);
}

/** Name or phone as stored, or e-mail without regard to case. */
export function matchesCustomerSearch(customer: CustomerRecord, search: string): boolean {
  return (
    matchesNameOrPhone(customer, search) || text(customer.email).toLowerCase().includes(search.toLowerCase())
  );
}

export interface ListPage {
  readonly pages: number;
  /** The page shown, from 0: a list that shrank shows its new last page. */
  readonly page: number;
  /** Slice bounds: rows [start, end). */
  readonly start: number;
  readonly end: number;
}

export function listPage(count: number, pageIndex: number, pageSize = customersPageSize): ListPage {
  const pages = Math.max(1, Math.ceil(count / pageSize));
  const page = Math.min(pageIndex, pages - 1);
  const start = page * pageSize;
  return { pages, page, start, end: Math.min(count, start + pageSize) };
}

/** The raw number to chat with: the WhatsApp number when usable, else the phone when usable. */
export function chatNumber(customer: CustomerRecord): string | null {
  for (const number of [text(customer.whatsapp), text(customer.phone)]) {
    if (toWhatsappNumber(number) !== '') return number;
  }
  return null;
}

/** The customers whom no appointment or debt names, in their order. */
export function freeCustomers(all: readonly CustomerRecord[], linked: ReadonlySet<string>): CustomerRecord[] {
  return all.filter((customer) => !linked.has(String(customer.id)));
}

export function deleteErrorText(error: unknown): string {
  return failureText('تعذّر تنفيذ الحذف لخطأ غير متوقع: ', error instanceof Error ? error.message : String(error));
}

export type SelectAllState = 'all' | 'some' | 'none';

export function selectAllState(ids: readonly string[], selected: ReadonlySet<string>): SelectAllState {
  const chosen = ids.filter((id) => selected.has(id)).length;
  if (chosen === 0) return 'none';
  return chosen === ids.length ? 'all' : 'some';
}

/** Selects every id of `ids`, or unselects them all when all were selected; others are kept. */
export function toggleAll(ids: readonly string[], selected: ReadonlySet<string>): Set<string> {
  const next = new Set(selected);
  if (selectAllState(ids, selected) === 'all') for (const id of ids) next.delete(id);
  else for (const id of ids) next.add(id);
  return next;
}

export function toggleOne(id: string, selected: ReadonlySet<string>): Set<string> {
  const next = new Set(selected);
  if (!next.delete(id)) next.add(id);
  return next;
}
