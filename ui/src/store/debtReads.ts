/*
 * Debts beyond the open ones the store holds: paid debts pile up over the
 * years, so they are read from the host when a page asks for them, by
 * status, visit or period, each through an index. Rows come in
 * their stored order, as the whole collection would give them, unless a
 * list asks for its own. The balances of every debt or payable, in all and
 * by party, are worked out by the storage record by record, as the
 * statements' rules do, and cross as their figures.
 */
import type { PeriodRange } from '../reports/periods.ts';
import { balanceTotalsOf, owedBalanceOf, partyBalanceRowOf } from '../reports/statementFigures.ts';
import { formatOpenSums } from '../shell/foreignOpenBalances.ts';
import type { OwedBalanceQuery, OwedCollection, Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { windowOf } from './cashReads.ts';
import { nameOf, textOf } from './rowReaders.ts';
import { periodTerms } from './visitReads.ts';
import type { DebtReads, OwedTotals, PartyBalanceWindow } from './sliceTypes.ts';

/** The debts left on one visit, paid ones too. */
export const debtsOfVisit = (adapter: StorageAdapter, appointmentId: string): Promise<Row[]> =>
  adapter.findRows('debts', { where: [{ column: 'appointment_id', op: '=', value: appointmentId }] });

/** The debts dated in the period. */
export const debtsDatedIn = (adapter: StorageAdapter, range: PeriodRange): Promise<Row[]> =>
  adapter.findRows('debts', { where: periodTerms(range.from, range.to) });

/** Whom a record is owed by or to: a debt's customer while the customer is stored, a payable's party by name. */
const parties: Readonly<Record<OwedCollection, OwedBalanceQuery>> = {
  debts: { group_by: 'customer_id', known_in: 'customers' },
  payables: { group_by: 'party_name' },
};

/** Every debt or payable's balances, summed by the storage. */
export async function readOwedTotals(adapter: StorageAdapter, collection: OwedCollection): Promise<OwedTotals> {
  const { groups: [all] } = await adapter.owedBalances(collection, {});
  const balance = all ?? owedBalanceOf({}, []);
  return { totals: balanceTotalsOf(balance), foreign: formatOpenSums(balance.foreign) };
}

/** The parties with the most still open, a window of them; a debt's party is named by its customer. */
export async function readPartyBalances(
  adapter: StorageAdapter,
  collection: OwedCollection,
  limit: number,
  customers: readonly Row[],
): Promise<PartyBalanceWindow> {
  const { count, groups } = await adapter.owedBalances(collection, { ...parties[collection], limit });
  const nameOfGroup = collection === 'debts'
    ? (group: Row) => nameOf(customers, group.customer_id) ?? ''
    : (group: Row) => textOf(group.party_name);
  return { rows: groups.map((balance) => partyBalanceRowOf(nameOfGroup(balance.group), balance)), more: count > groups.length };
}

export function createDebtReads({ get }: StoreContext): DebtReads {
  return {
    readDebts: (status) =>
      get().adapter.findRows('debts', status === 'all' ? {} : { where: [{ column: 'status', op: '=', value: status }] }),
    readVisitDebts: (appointmentId) => debtsOfVisit(get().adapter, appointmentId),
    readOwedTotals: (collection) => readOwedTotals(get().adapter, collection),
    readPartyBalances: (collection, limit) => readPartyBalances(get().adapter, collection, limit, get().customers),
    readOwedRecordsIn: (collection, range, limit) =>
      windowOf(get().adapter, collection, { where: periodTerms(range.from, range.to), order: [{ column: 'date', descending: true }] }, limit),
  };
}
