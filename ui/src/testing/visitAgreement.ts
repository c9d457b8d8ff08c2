/*
 * Test support: whether the stored rows of every visit agree with one
 * another, as they do when each checkout, correction and debt payment was
 * written whole and nothing else wrote them. A completed visit's payments,
 * credit and forgiveness account for its figures, its cash row holds its
 * cash payments, its one debt holds the shortfall, its commissions follow
 * the paid share; a visit not completed has none of these and its full
 * commissions. Each debt's paid amount is its collections, each collection
 * paid the barbers their share, and each customer's figures count his
 * completed visits and their payments (customers start at 0). Every visit
 * is booked with its service rows. The answer lists what disagrees; empty
 * when all agree.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { barberSharesOf, commissionOf } from '../store/checkoutMath.ts';
import { roundHalfUp } from '../store/money.ts';
import { numberOf } from '../store/rowReaders.ts';

export interface VisitRows {
  readonly appointments: readonly Row[];
  readonly appointment_services: readonly Row[];
  readonly payments: readonly Row[];
  readonly debts: readonly Row[];
  readonly cash_transactions: readonly Row[];
  readonly pay_adjustments: readonly Row[];
  readonly customers: readonly Row[];
}

const sumOf = (rows: readonly Row[], key: string): number => rows.reduce((sum, row) => sum + numberOf(row[key]), 0);

const sorted = (values: readonly number[]): number[] => [...values].sort((a, b) => a - b);

const same = (a: readonly number[], b: readonly number[]): boolean =>
  a.length === b.length && sorted(a).every((value, i) => value === sorted(b)[i]);

function groupBy(rows: readonly Row[], key: string): Map<unknown, Row[]> {
  const groups = new Map<unknown, Row[]>();
  for (const row of rows) groups.set(row[key], [...(groups.get(row[key]) ?? []), row]);
  return groups;
}

function visitDisagreements(visit: Row, rows: VisitRows, byVisit: (collection: readonly Row[], key: string) => Row[]): string[] {
  const id = String(visit.id);
  const services = byVisit(rows.appointment_services, 'appointment_id');
  const payments = byVisit(rows.payments, 'appointment_id');
  const debts = byVisit(rows.debts, 'appointment_id');
  const cashRows = rows.cash_transactions.filter((row) => row.ref_type === 'appointment' && row.ref_id === id);
  const faults: string[] = [];
  const fault = (text: string): void => void faults.push(`visit ${id}: ${text}`);
  if (services.length === 0) fault('no service rows');

  if (visit.status !== 'completed') {
    if (payments.length > 0) fault('payments on a visit not completed');
    if (cashRows.length > 0) fault('a cash row on a visit not completed');
    if (debts.length > 0) fault('a debt on a visit not completed');
    for (const row of services) {
      if (row.commission_amount !== commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate))) {
        fault(`commission ${String(row.commission_amount)} is not the full one`);
      }
    }
    return faults;
  }

  const paid = sumOf(payments, 'amount_syp');
  const cash = sumOf(payments.filter((row) => row.method === 'cash'), 'amount_syp');
  const due = numberOf(visit.final_amount);
  const covered = paid + numberOf(visit.credit_applied_syp);
  const recorded = covered - numberOf(visit.credit_granted_syp);
  if (numberOf(visit.paid_amount_syp) !== recorded) fault(`paid ${String(visit.paid_amount_syp)}, payments and credit say ${recorded}`);
  if (due !== Math.max(sumOf(services, 'price_at_time') - numberOf(visit.discount), 0)) fault(`due ${due} is not its services less the discount`);
  const cashHeld = cashRows.map((row) => numberOf(row.amount_syp));
  if (!same(cashHeld, cash > 0 ? [cash] : [])) fault(`cash rows ${cashHeld.join(',')} for cash payments of ${cash}`);
  const owed = Math.max(due - covered, 0) - numberOf(visit.forgiven_amount_syp);
  const debtsHeld = debts.map((row) => numberOf(row.amount));
  if (!same(debtsHeld, owed > 0 ? [owed] : [])) fault(`debts ${debtsHeld.join(',')} for a shortfall of ${owed}`);
  const ratio = due > 0 ? recorded / due : 0;
  for (const row of services) {
    const expected = commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate), ratio);
    if (row.commission_amount !== expected) fault(`commission ${String(row.commission_amount)}, the paid share says ${expected}`);
  }
  return faults;
}

function debtDisagreements(debt: Row, rows: VisitRows): string[] {
  const id = String(debt.id);
  const collections = rows.cash_transactions.filter(
    (row) => row.ref_type === 'debt' && row.ref_id === id && row.type === 'debt_collection',
  );
  const faults: string[] = [];
  const fault = (text: string): void => void faults.push(`debt ${id}: ${text}`);
  const collected = sumOf(collections, 'amount');
  if (numberOf(debt.paid_amount) !== collected) fault(`paid ${String(debt.paid_amount)}, collections say ${collected}`);
  const face = numberOf(debt.amount);
  const status = numberOf(debt.paid_amount) >= face ? 'paid' : 'open';
  if (debt.status !== status) fault(`status ${String(debt.status)}, the paid amount says ${status}`);
  const adjustments = rows.pay_adjustments.filter((row) => row.ref_type === 'debt' && row.ref_id === id);
  for (const share of barberSharesOf(debt)) {
    const expected = collections
      .map((row) => roundHalfUp((share.amount * numberOf(row.amount)) / face))
      .filter((earned) => earned > 0);
    const held = adjustments.filter((row) => row.barber_id === share.barber_id).map((row) => numberOf(row.amount));
    if (!same(held, expected)) fault(`barber ${share.barber_id} was paid ${held.join(',')}, the collections say ${expected.join(',')}`);
  }
  return faults;
}

function customerDisagreements(customer: Row, visits: readonly Row[], payments: Map<unknown, Row[]>): string[] {
  const completed = visits.filter((visit) => visit.status === 'completed');
  const paid = completed.reduce((sum, visit) => sum + sumOf(payments.get(visit.id) ?? [], 'amount_syp'), 0);
  const faults: string[] = [];
  const id = String(customer.id);
  if (numberOf(customer.visit_count) !== completed.length) {
    faults.push(`customer ${id}: ${String(customer.visit_count)} visits, ${completed.length} completed`);
  }
  if (numberOf(customer.total_paid) !== paid) faults.push(`customer ${id}: paid ${String(customer.total_paid)}, payments say ${paid}`);
  return faults;
}

export function rowDisagreements(rows: VisitRows): string[] {
  const grouped = new Map<readonly Row[], Map<unknown, Row[]>>();
  const rowsOf = (collection: readonly Row[], key: string, id: unknown): Row[] => {
    let groups = grouped.get(collection);
    if (groups === undefined) grouped.set(collection, (groups = groupBy(collection, key)));
    return groups.get(id) ?? [];
  };
  const visitsByCustomer = groupBy(rows.appointments, 'customer_id');
  const paymentsByVisit = groupBy(rows.payments, 'appointment_id');
  return [
    ...rows.appointments.flatMap((visit) =>
      visitDisagreements(visit, rows, (collection, key) => rowsOf(collection, key, visit.id)),
    ),
    ...rows.debts.flatMap((debt) => debtDisagreements(debt, rows)),
    ...rows.customers.flatMap((customer) =>
      customerDisagreements(customer, visitsByCustomer.get(customer.id) ?? [], paymentsByVisit),
    ),
  ];
}
