/*
 * The rows a period's profit is computed from, read through the storage
 * adapter: the records dated in the period (the expenses read by period),
 * and the service lines and attendance whole, since those are matched to
 * the period's records.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { readExpensesIn } from '../store/cashReads.ts';

export interface PeriodRows {
  readonly appointments: Row[];
  readonly appointmentServices: Row[];
  readonly expenses: Row[];
  readonly debts: Row[];
  readonly payables: Row[];
  readonly attendance: Row[];
}

export async function readPeriodRows(adapter: StorageAdapter, range: PeriodRange): Promise<PeriodRows> {
  const [appointments, appointmentServices, expenses, debts, payables, attendance] = await Promise.all([
    adapter.getAll('appointments'),
    adapter.getAll('appointment_services'),
    readExpensesIn(adapter, range),
    adapter.getAll('debts'),
    adapter.getAll('payables'),
    adapter.getAll('attendance'),
  ]);
  return {
    appointments: datedIn(appointments, range),
    appointmentServices,
    expenses,
    debts: datedIn(debts, range),
    payables: datedIn(payables, range),
    attendance,
  };
}
