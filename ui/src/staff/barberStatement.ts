/*
 * What the barber statement page shows, gathered from the pay rule and the
 * statement rows: one barber's figures for a period, or every barber's net.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { textOf } from '../store/rowReaders.ts';
import type { Loaded } from '../shell/kit/useLoaded.tsx';
import { computeBarberPay, inPeriod, type BarberPayResult } from './barberPay.ts';
import { paidToBarberIn } from './statementPeriod.ts';
import { buildBarberStatementRows, deferredCommissionInDebts, type BarberStatementRow } from './statementRows.ts';
import { attendanceWorkedMinutes, scheduledWorkMinutes } from './workTime.ts';

export interface StatementData {
  readonly appointments: readonly Row[];
  readonly appointmentServices: readonly Row[];
  readonly attendance: readonly Row[];
  readonly payAdjustments: readonly Row[];
  readonly advances: readonly Row[];
  readonly debts: readonly Row[];
  readonly customers: readonly Row[];
  readonly services: readonly Row[];
  readonly cashTransactions: readonly Row[];
}

/**
 * The rows behind the figures once every appointment has been read; none
 * while the read is pending or after it failed, so that no dues (and no
 * payout) rest on services that could not be read.
 */
export function statementDataOf(
  appointments: Loaded<readonly Row[]>,
  held: Omit<StatementData, 'appointments'>,
): StatementData | undefined {
  return appointments.kind === 'done' ? { ...held, appointments: appointments.value } : undefined;
}

export interface StatementAttendanceLine {
  row: Row;
  worked: number | undefined;
  required: number | undefined;
  /** Worked less required, when both are known. */
  difference: number | undefined;
}

export interface BarberStatement {
  pay: BarberPayResult;
  rows: BarberStatementRow[];
  totals: { billed: number; received: number; commission: number; deferred: number };
  attendance: StatementAttendanceLine[];
  /** Recovered commission of repaid debts, and the rewards and penalties entered by hand. */
  recoveredAdjustments: Row[];
  handAdjustments: Row[];
  deferredInDebts: number;
}

const byDate = (a: Row, b: Row): number => textOf(a.date).localeCompare(textOf(b.date));

function payOf(barber: Row, from: string, to: string, data: StatementData): BarberPayResult {
  return computeBarberPay({
    barber,
    from,
    to,
    appointmentServices: data.appointmentServices,
    appointments: data.appointments,
    attendance: data.attendance,
    payAdjustments: data.payAdjustments,
    advances: data.advances,
    paidToBarber: paidToBarberIn(data.cashTransactions, barber.id, from, to),
  });
}

export function barberStatement(barber: Row, from: string, to: string, data: StatementData): BarberStatement {
  const pay = payOf(barber, from, to, data);
  const rows = buildBarberStatementRows({
    barber,
    completedServices: pay.completedServices,
    appointments: data.appointments,
    customers: data.customers,
    services: data.services,
    debts: data.debts,
  });
  const sum = (pick: (row: BarberStatementRow) => number) => rows.reduce((total, row) => total + pick(row), 0);
  const own = (row: Row) => row.barber_id === barber.id && inPeriod(row.date, from, to);
  const adjustments = data.payAdjustments.filter(own).sort(byDate);
  return {
    pay,
    rows,
    totals: {
      billed: sum((row) => row.billed),
      received: sum((row) => row.received),
      commission: sum((row) => row.commission),
      deferred: sum((row) => row.deferredInDebt),
    },
    attendance: data.attendance
      .filter(own)
      .sort(byDate)
      .map((row) => {
        const worked = attendanceWorkedMinutes(row);
        const required = scheduledWorkMinutes(barber, textOf(row.date));
        return { row, worked, required, difference: worked !== undefined && required !== undefined ? worked - required : undefined };
      }),
    recoveredAdjustments: adjustments.filter((row) => row.ref_type),
    handAdjustments: adjustments.filter((row) => !row.ref_type),
    deferredInDebts: deferredCommissionInDebts(data.debts, barber.id),
  };
}

/** The wage before deductions: weeks or months of the period times the wage. */
export function wageBasis(pay: BarberPayResult): number {
  return pay.fixedWage * (pay.payModel === 'weekly' ? pay.wageWeeks : pay.wageMonths);
}

export interface StatementSummary {
  lines: { barber: Row; netDue: number }[];
  total: number;
}

export function statementSummary(barbers: readonly Row[], from: string, to: string, data: StatementData): StatementSummary {
  const lines = barbers.map((barber) => ({ barber, netDue: payOf(barber, from, to, data).netDue }));
  return { lines, total: lines.reduce((sum, line) => sum + line.netDue, 0) };
}
