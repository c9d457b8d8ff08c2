/*
 * Entering what stood before the salon started using the program: the
 * drawer's cash, and the payables, customer debts and barber advances of
 * that day. Each part is saved in its own place, in order; a part leaves the
 * draft the moment it is saved, so that a retry after a failure saves only
 * what is still left and never posts a part twice.
 */
import type { AdvanceSlice } from '../store/advanceActions.ts';
import type { CashSlice } from '../store/cashActions.ts';
import type { DebtSlice } from '../store/debtActions.ts';
import type { PayableSlice } from '../store/payableActions.ts';
import { sypCurrency } from '../store/money.ts';

export type OpeningBalanceKind = 'payable' | 'debt' | 'advance';

export const openingBalanceKinds: Readonly<Record<OpeningBalanceKind, string>> = {
  payable: 'التزام مورّد سابق',
  debt: 'دين زبون سابق',
  advance: 'سلفة حلاق قائمة',
};

export interface OpeningBalanceItem {
  /** Tells the lines apart while they are edited and removed. */
  readonly key: number;
  kind: OpeningBalanceKind;
  /** The supplier's name for a payable; the picked customer's or barber's otherwise. */
  name: string;
  /** The picked customer (debt) or barber (advance); empty until picked. */
  refId: string;
  amount: number;
  currency: string;
}

export function newOpeningItem(key: number): OpeningBalanceItem {
  return { key, kind: 'payable', name: '', refId: '', amount: 0, currency: sypCurrency };
}

export interface OpeningBalancesDraft {
  date: string;
  cashAmount: number;
  cashCurrency: string;
  items: OpeningBalanceItem[];
}

export type OpeningBalanceActions = Pick<CashSlice, 'addCashTransaction'> &
  Pick<PayableSlice, 'addPayable'> &
  Pick<DebtSlice, 'addDebt'> &
  Pick<AdvanceSlice, 'addAdvance'>;

export const openingCashLabel = 'رصيد الصندوق الأولي';
const openingNote = 'رصيد افتتاحي';

/** A line with nothing to save: no amount, or no supplier, customer or barber. */
function isIncomplete(item: OpeningBalanceItem): boolean {
  if (item.amount <= 0) return true;
  return item.kind === 'payable' ? item.name.trim() === '' : item.refId === '';
}

function saveItem(item: OpeningBalanceItem, date: string, rate: number, actions: OpeningBalanceActions): Promise<void> {
  const money = { amount: item.amount, currency: item.currency, exchange_rate: rate, date };
  switch (item.kind) {
    case 'payable':
      return actions.addPayable({ party_name: item.name.trim(), ...money, notes: openingNote });
    case 'debt':
      return actions.addDebt({ customer_id: item.refId, ...money, notes: openingNote });
    case 'advance':
      return actions.addAdvance({
        barber_id: item.refId,
        ...money,
        deduction_type: 'full',
        installments_count: 1,
        reason: openingNote,
        notes: 'سلفة قائمة عند بدء استخدام النظام',
        is_opening: true,
      });
  }
}

export function openingItemLabel(item: OpeningBalanceItem): string {
  const name = item.name.trim();
  return name === '' ? openingBalanceKinds[item.kind] : `${openingBalanceKinds[item.kind]} — ${name}`;
}

export interface OpeningBalancesOutcome {
  /** What is left to save: the whole draft less every part that was saved. */
  readonly draft: OpeningBalancesDraft;
  /** The part that failed, by its label; null when everything was saved. */
  readonly failed: string | null;
}

/** Saves the draft part by part and stops at the first failure. */
export async function saveOpeningBalances(
  draft: OpeningBalancesDraft,
  actions: OpeningBalanceActions,
  rateOf: (currency: string) => number,
): Promise<OpeningBalancesOutcome> {
  let left: OpeningBalancesDraft = { ...draft, items: [...draft.items] };
  if (left.cashAmount > 0) {
    try {
      await actions.addCashTransaction({
        type: 'opening_cash',
        amount: left.cashAmount,
        currency: left.cashCurrency,
        exchange_rate: rateOf(left.cashCurrency),
        date: left.date,
        party_name: openingNote,
        notes: 'رصيد الصندوق عند بدء استخدام النظام',
      });
    } catch {
      return { draft: left, failed: openingCashLabel };
    }
    left = { ...left, cashAmount: 0 };
  }
  for (const item of draft.items) {
    if (isIncomplete(item)) continue;
    try {
      await saveItem(item, left.date, rateOf(item.currency), actions);
    } catch {
      return { draft: left, failed: openingItemLabel(item) };
    }
    left = { ...left, items: left.items.filter((kept) => kept.key !== item.key) };
  }
  return { draft: left, failed: null };
}
