/*
 * The rows a period's profit is computed from, read through the storage
 * adapter: the records dated in the period with the service lines of its
 * visits (the visits, expenses, debts and attendance read by period; the
 * payables the store holds whole anyway).
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { readExpensesIn } from '../store/cashReads.ts';
import { debtsDatedIn } from '../store/debtReads.ts';
import { periodTerms, readRowsOfVisits, readVisitsIn } from '../store/visitReads.ts';

export interface PeriodRows {
  readonly appointments: Row[];
  readonly appointmentServices: Row[];
  readonly expenses: Row[];
  readonly debts: Row[];
  readonly payables: Row[];
  readonly attendance: Row[];
}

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
