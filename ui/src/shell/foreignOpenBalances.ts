/*
 * What is still open on debts or payables in currencies other than the
 * pound, one formatted sum per currency, largest first. Pound balances are
 * shown elsewhere, so they are left out here.
 */
import { sypCurrency } from '../store/money.ts';
import type { OpenInCurrency, Row } from '../storage/storageAdapter.ts';
import { formatMoney } from './formatMoney.ts';

const numberOr0 = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

// The record's amount in its own currency; older rows carry only the pound amount.
const ownAmount = (row: Row): number => numberOr0(row.amount ?? row.amount_syp);

/** What stays open per currency other than the pound, largest first. */
export function foreignOpenSums(rows: readonly Row[]): OpenInCurrency[] {
  const sums = new Map<string, number>();
  for (const row of rows) {
    if (row.status !== 'open') continue;
    const currency = typeof row.currency === 'string' ? row.currency : sypCurrency;
    if (currency === sypCurrency) continue;
    const remainder = ownAmount(row) - numberOr0(row.paid_amount);
    if (remainder <= 0) continue;
    sums.set(currency, (sums.get(currency) ?? 0) + remainder);
  }
  // Array sort is stable: equal sums keep the order the currencies were met in.
  return [...sums].sort(([, a], [, b]) => b - a).map(([currency, amount]) => ({ currency, amount }));
}

/** Each open sum as its currency writes it. */
export const formatOpenSums = (sums: readonly OpenInCurrency[]): string[] =>
  sums.map(({ currency, amount }) => formatMoney(amount, currency));

export const foreignOpenBalances = (rows: readonly Row[]): string[] => formatOpenSums(foreignOpenSums(rows));
