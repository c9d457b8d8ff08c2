/*
 * What the debts and payables pages work out beyond the amounts of a
 * record: the exchange gain of a payment, the listing by status, the open
 * totals and the barber commission held back in a debt. A payment at
 * another rate than recorded moves the salon's exchange gain: a debt
 * collected at a higher rate brings more pounds, a payable paid at a lower
 * rate costs fewer.
 */
import { barberSharesOf } from '../store/checkoutMath.ts';
import { roundHalfUp } from '../store/money.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { isOpenRecord, openSumSyp, recordAmount, unpaidAmount } from './owedRecords.ts';

export type RecordKind = 'debt' | 'payable';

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
  return { totalSyp: openSumSyp(records), count: records.filter(isOpenRecord).length };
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
