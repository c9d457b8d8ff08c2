/*
 * The rows a period's profit is computed from, read through the storage
 * adapter: the records dated in the period with the service lines of its
 * visits (the visits, expenses, debts and attendance read by period; the
 * payables the store holds whole anyway).
 */
import type { PeriodRange } from '../reports/periods.ts';
import { datedIn } from '../reports/visitFigures.ts';
import type { StorageAdapter } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { readExpensesIn } from './cashReads.ts';
import { debtsDatedIn } from './debtReads.ts';
import type { PeriodReads, PeriodRows } from './sliceTypes.ts';
import { periodTerms, readRowsOfVisits, readVisitsIn } from './visitReads.ts';

/** What `readPeriodRows` reads: a page follows these to read again. */
export const periodRowCollections = ['appointments', 'appointment_services', 'expenses', 'debts', 'payables', 'attendance'];

export async function readPeriodRows(adapter: StorageAdapter, range: PeriodRange): Promise<PeriodRows> {
  const [appointments, expenses, debts, payables, attendance] = await Promise.all([
    readVisitsIn(adapter, range),
    readExpensesIn(adapter, range),
    debtsDatedIn(adapter, range),
    adapter.getAll('payables'),
    adapter.findRows('attendance', { where: periodTerms(range.from, range.to) }),
  ]);
  return {
    appointments,
    appointmentServices: await readRowsOfVisits(adapter, 'appointment_services', appointments),
    expenses,
    debts,
    payables: datedIn(payables, range),
    attendance,
  };
}

export function createPeriodReads({ get }: StoreContext): PeriodReads {
  return {
    readPeriodRows: (range) => readPeriodRows(get().adapter, range),
  };
}
