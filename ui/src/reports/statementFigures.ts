/*
 * The financial statements' groupings. Advances, debts and payables are
 * balances that outlive their period, so their groupings count every
 * period; the detail lists are the period's.
 */
import type { OwedBalance, Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { foreignOpenSums, formatOpenSums } from '../shell/foreignOpenBalances.ts';
import { openTotals } from '../cash/owedRecordListing.ts';
import { paidAmountSyp } from '../cash/owedRecords.ts';

export interface AdvanceBalanceRow {
  readonly name: string;
  readonly count: number;
  readonly total: number;
  readonly openBalance: number;
}

export interface PartyBalanceRow {
  readonly name: string;
  readonly count: number;
  readonly totalSyp: number;
  readonly paidSyp: number;
  readonly openSyp: number;
  readonly foreign: string[];
}

export interface BalanceTotals {
  readonly total: number;
  readonly paid: number;
  readonly open: number;
}

export const isOpenRecord = (record: Row): boolean => record.status === 'open';

const sumOf = (rows: readonly Row[], key: string): number => rows.reduce((sum, row) => sum + numberOf(row[key]), 0);

/** Newest date first; rows of one date keep their order. */
export const newestFirst = <T extends Row>(rows: readonly T[]): T[] =>
  [...rows].sort((a, b) => textOf(b.date).localeCompare(textOf(a.date)));

/** The pounds of the period's advances, and what is still to recover of all of them. */
export const advanceTotals = (periodAdvances: readonly Row[], allAdvances: readonly Row[]): { granted: number; open: number } => ({
  granted: sumOf(periodAdvances, 'amount_syp'),
  open: sumOf(allAdvances, 'remaining'),
});

/** Per active barber: the period's advances and what is still to recover of all of them. */
export function advanceBalances(barbers: readonly Row[], periodAdvances: readonly Row[], allAdvances: readonly Row[]): AdvanceBalanceRow[] {
  return barbers
    .map((barber) => {
      const inPeriod = periodAdvances.filter((a) => a.barber_id === barber.id);
      return {
        name: textOf(barber.name),
        count: inPeriod.length,
        total: sumOf(inPeriod, 'amount_syp'),
        openBalance: sumOf(allAdvances.filter((a) => a.barber_id === barber.id), 'remaining'),
      };
    })
    .filter((row) => row.count > 0 || row.openBalance > 0)
    .sort((a, b) => b.total - a.total);
}

export function balanceTotals(records: readonly Row[]): BalanceTotals {
  return {
    total: sumOf(records, 'amount_syp'),
    paid: records.reduce((sum, r) => sum + paidAmountSyp(r), 0),
    open: openTotals(records).totalSyp,
  };
}

/** The storage's balance of one group of records: what the rules above give over them. */
export function owedBalanceOf(group: Row, records: readonly Row[]): OwedBalance {
  const { total, paid, open } = balanceTotals(records);
  return { group, count: records.length, total_syp: total, paid_syp: paid, open_syp: open, foreign: foreignOpenSums(records) };
}

export function balanceTotalsOf(balance: OwedBalance): BalanceTotals {
  return { total: balance.total_syp, paid: balance.paid_syp, open: balance.open_syp };
}

export function partyBalanceRowOf(name: string, balance: OwedBalance): PartyBalanceRow {
  const { count, total_syp: totalSyp, paid_syp: paidSyp, open_syp: openSyp } = balance;
  return { name, count, totalSyp, paidSyp, openSyp, foreign: formatOpenSums(balance.foreign) };
}

/** Records grouped by party, largest open balance first; parties of equal balance in the order first met. */
export function partyBalances(
  records: readonly Row[],
  partyOf: (record: Row) => string,
  nameOf: (party: string) => string = (party) => party,
): PartyBalanceRow[] {
  const groups = new Map<string, Row[]>();
  for (const record of records) {
    const key = partyOf(record);
    groups.set(key, [...(groups.get(key) ?? []), record]);
  }
  return [...groups]
    .map(([party, rows]) => partyBalanceRowOf(nameOf(party), owedBalanceOf({}, rows)))
    .sort((a, b) => b.openSyp - a.openSyp);
}

/** A category's part of the period's total, as a whole percent; none of nothing. */
export const percentOf = (part: number, whole: number): string =>
  whole === 0 ? '—' : `${roundHalfUp((part / whole) * 100)}%`;
