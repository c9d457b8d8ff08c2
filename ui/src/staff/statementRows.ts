/*
 * The lines of a barber's statement: each completed service with what the
 * customer actually paid for it, and how much of the barber's commission on
 * it still waits in a customer debt or has since been recovered from one.
 */
import type { BarberStatementLine, Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from '../store/money.ts';
import { groupBy, nameOf, numberOf, rateOf } from '../store/rowReaders.ts';
import { parseJsonArray } from '../store/lists.ts';

export interface BarberStatementRow {
  serviceId: string;
  date: string;
  customerName: string;
  serviceName: string;
  billed: number;
  received: number;
  commissionRate: number;
  commission: number;
  deferredInDebt: number;
  recoveredDeferred: number;
}

export interface StatementLinesInput {
  readonly barber: Row;
  readonly completedServices: readonly Row[];
  readonly appointments: readonly Row[];
  readonly debts: readonly Row[];
}

export interface BarberStatementInput extends StatementLinesInput {
  readonly customers: readonly Row[];
  readonly services: readonly Row[];
}

/** The barber's share recorded on a debt, when the debt holds one for him. */
function barberShareOf(debt: Row, barberId: unknown): number | undefined {
  const entry = parseJsonArray(debt.barber_shares).find(
    (share): share is Row => typeof share === 'object' && share !== null && (share as Row).barber_id === barberId,
  );
  return entry === undefined ? undefined : numberOf(entry.amount);
}

const optionalNumber = (value: unknown): number | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;

/** Each completed service's figures, by the visit's date, a date's services in the order given. */
export function statementLines(input: StatementLinesInput): BarberStatementLine[] {
  const debtsByAppointment = groupBy(input.debts, 'appointment_id');
  const servicesByAppointment = groupBy(input.completedServices, 'appointment_id');
  const appointmentsById = new Map(input.appointments.map((row) => [row.id, row]));
  const lines: BarberStatementLine[] = [];

  for (const service of input.completedServices) {
    const appointment = appointmentsById.get(service.appointment_id);
    if (!appointment) continue;
    const price = numberOf(service.price_at_time);
    const paid = optionalNumber(appointment.paid_amount_syp) ?? optionalNumber(appointment.final_amount) ?? 0;
    const barberTotal = (servicesByAppointment.get(service.appointment_id) ?? []).reduce(
      (sum, row) => sum + numberOf(row.price_at_time),
      0,
    );
    const received =
      numberOf(appointment.final_amount) > 0 && barberTotal > 0 ? roundHalfUp((paid * price) / barberTotal) : paid;
    const fraction = barberTotal > 0 ? price / barberTotal : 1;

    let deferred = 0;
    let recovered = 0;
    for (const debt of debtsByAppointment.get(service.appointment_id) ?? []) {
      const share = barberShareOf(debt, input.barber.id);
      if (share === undefined) continue;
      const debtSyp = numberOf(debt.amount_syp);
      const paidShare =
        debtSyp > 0 ? Math.min(1, Math.max(0, (numberOf(debt.paid_amount) * rateOf(debt.exchange_rate)) / debtSyp)) : 0;
      deferred += roundHalfUp(share * (1 - paidShare) * fraction);
      recovered += roundHalfUp(share * paidShare * fraction);
    }

    lines.push({
      id: service.id,
      date: String(appointment.date ?? ''),
      customer_id: appointment.customer_id,
      service_id: service.service_id,
      billed: price,
      received,
      commission_rate: numberOf(service.commission_rate),
      commission: numberOf(service.commission_amount),
      deferred,
      recovered,
    });
  }
  // A stable sort keeps one date's services in their stored order.
  return lines.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

/** A line as the statement shows it, its customer and service by name. */
export function namedStatementRow(line: BarberStatementLine, customers: readonly Row[], services: readonly Row[]): BarberStatementRow {
  return {
    serviceId: String(line.id ?? ''),
    date: line.date,
    customerName: nameOf(customers, line.customer_id) ?? 'زبون',
    serviceName: nameOf(services, line.service_id) ?? 'خدمة',
    billed: line.billed,
    received: line.received,
    commissionRate: line.commission_rate,
    commission: line.commission,
    deferredInDebt: line.deferred,
    recoveredDeferred: line.recovered,
  };
}

export function buildBarberStatementRows(input: BarberStatementInput): BarberStatementRow[] {
  return statementLines(input).map((line) => namedStatementRow(line, input.customers, input.services));
}

/** The barber's commission still held in debts that customers have not finished paying. */
export function deferredCommissionInDebts(debts: readonly Row[], barberId: unknown): number {
  let total = 0;
  for (const debt of debts) {
    if (debt.status === 'paid') continue;
    const share = barberShareOf(debt, barberId);
    const debtSyp = numberOf(debt.amount_syp);
    if (share === undefined || debtSyp <= 0) continue;
    const unpaid = Math.max(0, (debtSyp - numberOf(debt.paid_amount) * rateOf(debt.exchange_rate)) / debtSyp);
    total += roundHalfUp(share * unpaid);
  }
  return total;
}
