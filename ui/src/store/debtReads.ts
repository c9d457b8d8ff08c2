/*
 * Debts beyond the open ones the store holds: paid debts pile up over the
 * years, so they are read from the host when a page asks for them, by
 * status, visit or period, each through an index. Rows come in
 * their stored order, as the whole collection would give them.
 */
import type { PeriodRange } from '../reports/periods.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { periodTerms } from './visitReads.ts';
import type { DebtReads } from './sliceTypes.ts';

/** The debts left on one visit, paid ones too. */
export const debtsOfVisit = (adapter: StorageAdapter, appointmentId: string): Promise<Row[]> =>
  adapter.findRows('debts', { where: [{ column: 'appointment_id', op: '=', value: appointmentId }] });

/** The debts dated in the period. */
export const debtsDatedIn = (adapter: StorageAdapter, range: PeriodRange): Promise<Row[]> =>
  adapter.findRows('debts', { where: periodTerms(range.from, range.to) });

export function createDebtReads({ get }: StoreContext): DebtReads {
  return {
    readDebts: (status) =>
      get().adapter.findRows('debts', status === 'all' ? {} : { where: [{ column: 'status', op: '=', value: status }] }),
    readVisitDebts: (appointmentId) => debtsOfVisit(get().adapter, appointmentId),
  };
}
