/*
 * What the cash box page offers and sums. Its cards count every row held,
 * of every day and including closing adjustments: the drawer as it stands
 * now, not as expected on one day.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { cashTypeDirections, type CashType } from '../store/vocabulary.ts';
import { totalCashIn, totalCashOut, type CashLedgerRow } from './ledger.ts';

/** The types a user may record by hand, in the order the page offers them. */
export const manualCashTypes: readonly CashType[] = [
  'opening_cash',
  'capital_injection',
  'debt_collection',
  'other_in',
  'owner_withdrawal',
  'customer_refund',
  'barber_payment',
  'supplier_payment',
  'partner_distribution',
  'other_out',
];

export const manualCashTypesIn = manualCashTypes.filter((type) => cashTypeDirections[type] === 'in');
export const manualCashTypesOut = manualCashTypes.filter((type) => cashTypeDirections[type] === 'out');

export function cashBoxTotals(rows: readonly CashLedgerRow[]): { cashIn: number; cashOut: number; balance: number } {
  const cashIn = totalCashIn(rows);
  const cashOut = totalCashOut(rows);
  return { cashIn, cashOut, balance: cashIn - cashOut };
}

export type CashFilter = CashType | 'all';

export function cashRowsOfType(rows: readonly Row[], filter: CashFilter): readonly Row[] {
  return filter === 'all' ? rows : rows.filter((row) => row.type === filter);
}
