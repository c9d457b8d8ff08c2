/*
 * The money of a customer debt or a supplier payable, read the same way for
 * both: each is kept in its own currency at the rate fixed when it was
 * recorded, and what is still owed is worked out from that rate. A payment
 * at another rate moves the salon's exchange gain: a debt collected at a
 * higher rate brings more pounds, a payable paid at a lower rate costs fewer.
 */
import { barberSharesOf } from '../store/debtActions.ts';
import { roundHalfUp, sypCurrency } from '../store/money.ts';
import { nameOf, numberOf, textOf } from '../store/moneyRows.ts';
import type { Row } from '../storage/storageAdapter.ts';

export type RecordKind = 'debt' | 'payable';

export function recordCurrency(record: Row): string {
  return textOf(record.currency) || sypCurrency;
}

export function recordRate(record: Row): number {
  const rate = numberOf(record.exchange_rate);
  return rate === 0 ? 1 : rate;
}

/** The full amount in the record's own currency; older rows carry only the pounds. */
export function recordAmount(record: Row): number {
  return typeof record.amount === 'number' ? record.amount : numberOf(record.amount_syp);
}

export function unpaidAmount(record: Row): number {
  return recordAmount(record) - numberOf(record.paid_amount);
}

export function unpaidAmountSyp(record: Row): number {
  return roundHalfUp(unpaidAmount(record) * recordRate(record));
}

/** What was paid so far, in pounds at the recorded rate. */
export function paidAmountSyp(record: Row): number {
  return roundHalfUp(numberOf(record.paid_amount) * recordRate(record));
}

/** The salon's gain (negative: loss) from paying `amount` at `paymentRate` instead of the recorded rate. */
export function paymentExchangeDiff(kind: RecordKind, amount: number, paymentRate: number, recordedRate: number): number {
  const gainPerUnit = kind === 'debt' ? paymentRate - recordedRate : recordedRate - paymentRate;
  return roundHalfUp(amount * gainPerUnit);
}

export type StatusFilter = 'open' | 'paid' | 'all';

export const statusFilters: ReadonlyArray<{ readonly key: StatusFilter; readonly label: string }> = [
  { key: 'open', label: 'المفتوحة' },
  { key: 'paid', label: 'المسددة' },
  { key: 'all', label: 'الكل' },
];

/** The records of a filter, newest date first; records of one date keep their order. */
export function recordsOf(records: readonly Row[], filter: StatusFilter): Row[] {
  const shown = filter === 'all' ? [...records] : records.filter((record) => record.status === filter);
  return shown.sort((a, b) => {
    const x = textOf(a.date);
    const y = textOf(b.date);
    return x < y ? 1 : x > y ? -1 : 0;
  });
}

/** What is still owed on the open records, in pounds, and how many they are. */
export function openTotals(records: readonly Row[]): { totalSyp: number; count: number } {
  const open = records.filter((record) => record.status === 'open');
  return { totalSyp: open.reduce((sum, record) => sum + unpaidAmountSyp(record), 0), count: open.length };
}

/** The barbers' commission still held back in a debt, with their names; null when there is none. */
export function pendingCommission(debt: Row, barbers: readonly Row[]): { amount: number; names: string[] } | null {
  const shares = barberSharesOf(debt);
  if (shares.length === 0) return null;
  const full = recordAmount(debt);
  const fraction = full > 0 ? Math.max(0, unpaidAmount(debt)) / full : 0;
  const amount = roundHalfUp(shares.reduce((sum, share) => sum + share.amount, 0) * fraction);
  if (amount <= 0) return null;
  return { amount, names: shares.map((share) => nameOf(barbers, share.barber_id) ?? 'حلاق') };
}
