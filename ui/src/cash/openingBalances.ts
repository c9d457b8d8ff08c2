/*
 * Entering what stood before the salon started using the program: the
 * drawer's cash, and the payables, customer debts and barber advances of
 * that day. Amounts stay as typed until they are saved. A line left blank is
 * passed over; anything else typed must be saveable as it stands, or nothing
 * is saved and the parts in the way are named. Each part is saved in its own
 * place, in order; a part leaves the draft the moment it is saved, so that a
 * retry after a failure saves only what is still left and never posts a
 * part twice.
 */
import { amountRange, positiveAmountRange, readNumberIn } from '../shell/typedNumbers.ts';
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
  /** As typed. */
  amountText: string;
  currency: string;
}

export function newOpeningItem(key: number): OpeningBalanceItem {
  return { key, kind: 'payable', name: '', refId: '', amountText: '', currency: sypCurrency };
}

export interface OpeningBalancesDraft {
  date: string;
  /** As typed; empty or 0 when the drawer held nothing. */
  cashText: string;
  cashCurrency: string;
  items: OpeningBalanceItem[];
}

interface OpeningMoney {
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
}

/** The store's actions that save the parts, with the fields the parts give them. */
export interface OpeningBalanceActions {
  addCashTransaction(row: OpeningMoney & { type: 'opening_cash'; party_name: string; notes: string }): Promise<unknown>;
  addPayable(payable: OpeningMoney & { party_name: string; notes: string }): Promise<void>;
  addDebt(debt: OpeningMoney & { customer_id: string; notes: string }): Promise<void>;
  addAdvance(
    advance: OpeningMoney & {
      barber_id: string;
      deduction_type: string;
      installments_count: number;
      reason: string;
      notes: string;
      is_opening: boolean;
    },
  ): Promise<void>;
}

export const openingCashLabel = 'رصيد الصندوق الأولي';
const openingNote = 'رصيد افتتاحي';

/** The opening cash as typed: 0 for an empty field, null for text that is no amount. */
export const openingCashAmount = (draft: OpeningBalancesDraft): number | null => readNumberIn(draft.cashText, amountRange, 0);

/** A line's amount as typed: above 0, else null. */
export const openingItemAmount = (item: OpeningBalanceItem): number | null => readNumberIn(item.amountText, positiveAmountRange);

/** The supplier's name is typed, the customer or barber picked. */
export const hasOpeningParty = (item: OpeningBalanceItem): boolean =>
  item.kind === 'payable' ? item.name.trim() !== '' : item.refId !== '';

/** A line the user added and left as it came: passed over. */
const isBlank = (item: OpeningBalanceItem): boolean => item.amountText.trim() === '' && !hasOpeningParty(item);

/** The parts that cannot be saved as typed: the opening cash, and lines by key. */
export interface OpeningProblems {
  readonly cash: boolean;
  readonly keys: readonly number[];
}

export function openingBalanceProblems(draft: OpeningBalancesDraft): OpeningProblems {
  return {
    cash: openingCashAmount(draft) === null,
    keys: draft.items
      .filter((item) => !isBlank(item) && (openingItemAmount(item) === null || !hasOpeningParty(item)))
      .map((item) => item.key),
  };
}

export const hasOpeningProblems = (problems: OpeningProblems): boolean => problems.cash || problems.keys.length > 0;

/** Why nothing was saved, naming each part in the way. */
export function openingProblemsText(draft: OpeningBalancesDraft, problems: OpeningProblems): string {
  const parts = [
    ...(problems.cash ? [openingCashLabel] : []),
    ...draft.items.filter((item) => problems.keys.includes(item.key)).map(openingItemLabel),
  ];
  return `لم يُحفظ شيء — صحّح البنود المعلَّمة أو أزلها (لكل بند مبلغ صحيح أكبر من صفر، واسم المورّد أو الزبون أو الحلاق): ${parts.join('، ')}`;
}

function saveItem(item: OpeningBalanceItem, amount: number, date: string, rate: number, actions: OpeningBalanceActions): Promise<void> {
  const money = { amount, currency: item.currency, exchange_rate: rate, date };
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
  /** Set when the draft holds parts that cannot be saved as typed; then nothing was saved. */
  readonly refused: OpeningProblems | null;
  /** The part that failed, by its label; null when nothing failed. */
  readonly failed: string | null;
}

/** Saves the draft part by part and stops at the first failure; refuses the whole draft while any part cannot be saved as typed. */
export async function saveOpeningBalances(
  draft: OpeningBalancesDraft,
  actions: OpeningBalanceActions,
  rateOf: (currency: string) => number,
): Promise<OpeningBalancesOutcome> {
  const problems = openingBalanceProblems(draft);
  if (hasOpeningProblems(problems)) return { draft, refused: problems, failed: null };
  let left: OpeningBalancesDraft = { ...draft, items: [...draft.items] };
  const cash = openingCashAmount(left) ?? 0;
  if (cash > 0) {
    try {
      await actions.addCashTransaction({
        type: 'opening_cash',
        amount: cash,
        currency: left.cashCurrency,
        exchange_rate: rateOf(left.cashCurrency),
        date: left.date,
        party_name: openingNote,
        notes: 'رصيد الصندوق عند بدء استخدام النظام',
      });
    } catch {
      return { draft: left, refused: null, failed: openingCashLabel };
    }
    left = { ...left, cashText: '' };
  }
  for (const item of draft.items) {
    const amount = openingItemAmount(item);
    if (amount === null) continue; // a blank line
    try {
      await saveItem(item, amount, left.date, rateOf(item.currency), actions);
    } catch {
      return { draft: left, refused: null, failed: openingItemLabel(item) };
    }
    left = { ...left, items: left.items.filter((kept) => kept.key !== item.key) };
  }
  return { draft: left, refused: null, failed: null };
}
