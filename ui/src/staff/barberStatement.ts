/*
 * What the barber statement page shows, gathered from the pay rule and the
 * statement rows: one barber's figures for a period, or every barber's net.
 * The period's rows are split by barber once per read, so each barber's pay
 * costs what his own rows cost; the pay rule itself keeps every filter.
 * Every barber's net is also had from the host's totals of the period, so
 * that a long period is not read row by row.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { groupBy, textOf } from '../store/rowReaders.ts';
import type { Loaded } from '../shell/kit/loaded.ts';
import {
  attendanceCounts,
  barberAdvancesOf,
  computeBarberPay,
  inPeriod,
  payOfCounts,
  type AdjustmentTotals,
  type BarberPayResult,
  type PayCounts,
  type PayFigures,
} from './barberPay.ts';
import { paidToBarberIn } from './statementPeriod.ts';
import { buildBarberStatementRows, deferredCommissionInDebts, type BarberStatementRow } from './statementRows.ts';
import { attendanceWorkedMinutes, scheduledWorkMinutes } from './workTime.ts';

/** A period's rows behind the barbers' pay and statements. */
export interface BarberPayRows {
  /** The completed visits of the period. */
  readonly appointments: readonly Row[];
  /** Their service lines; those of one date in stored order. */
  readonly appointmentServices: readonly Row[];
  readonly attendance: readonly Row[];
  readonly payAdjustments: readonly Row[];
  /** The barber payments of the cash box in the period. */
  readonly cashTransactions: readonly Row[];
  /** The debts left on those visits, paid ones too. */
  readonly debts: readonly Row[];
}

/**
 * A period's totals behind every barber's pay, summed by the host, each by
 * barber id: what the pay rule counts of his rows, without the rows.
 */
export interface BarberPayTotals {
  /** His completed services: how many, their prices and commissions, and their visits' different dates. */
  readonly lines: ReadonlyMap<unknown, Pick<PayCounts, 'completedCount' | 'totalRevenue' | 'commissionDues' | 'serviceDates'>>;
  /** His attendance days by status. */
  readonly attendance: ReadonlyMap<unknown, ReadonlyMap<string, number>>;
  /** His rewards, entered by hand or recovered commission, and his penalties. */
  readonly adjustments: ReadonlyMap<unknown, AdjustmentTotals>;
  /** The pounds paid to him in the period. */
  readonly paid: ReadonlyMap<unknown, number>;
}

export interface StatementData {
  readonly appointments: readonly Row[];
  readonly appointmentServices: readonly Row[];
  readonly attendance: readonly Row[];
  readonly payAdjustments: readonly Row[];
  readonly advances: readonly Row[];
  /** The debts left on the period's visits, paid ones too. */
  readonly debts: readonly Row[];
  readonly openDebts: readonly Row[];
  readonly customers: readonly Row[];
  readonly services: readonly Row[];
  readonly cashTransactions: readonly Row[];
}

/** The rows held whole in the store; the rest is the period's. */
export type HeldStatementData = Omit<StatementData, keyof BarberPayRows>;

/** One barber's rows behind his statement. */
export type StatementDataOf = (barberId: unknown) => StatementData;

const noRows: BarberPayRows = { appointments: [], appointmentServices: [], attendance: [], payAdjustments: [], cashTransactions: [], debts: [] };

function splitByBarber(rows: BarberPayRows): Map<unknown, BarberPayRows> {
  const visits = new Map(rows.appointments.map((row) => [row.id, row]));
  const lines = groupBy(rows.appointmentServices, 'barber_id');
  const attendance = groupBy(rows.attendance, 'barber_id');
  const adjustments = groupBy(rows.payAdjustments, 'barber_id');
  const payouts = groupBy(rows.cashTransactions, 'ref_id');
  const barberIds = new Set([...lines.keys(), ...attendance.keys(), ...adjustments.keys(), ...payouts.keys()]);
  return new Map(
    [...barberIds].map((id) => {
      const own = lines.get(id) ?? [];
      const ownVisits = new Set(own.map((line) => visits.get(line.appointment_id)).filter((visit) => visit !== undefined));
      return [id, {
        appointments: [...ownVisits],
        appointmentServices: own,
        attendance: attendance.get(id) ?? [],
        payAdjustments: adjustments.get(id) ?? [],
        cashTransactions: payouts.get(id) ?? [],
        debts: rows.debts,
      }];
    }),
  );
}

const splits = new WeakMap<BarberPayRows, Map<unknown, BarberPayRows>>();

/** Each barber's share of the period's rows beside the held rows; split once per list of rows read. */
export function periodStatementData(rows: BarberPayRows, held: HeldStatementData): StatementDataOf {
  let split = splits.get(rows);
  if (split === undefined) splits.set(rows, (split = splitByBarber(rows)));
  const own = split;
  return (barberId) => ({ ...held, ...(own.get(barberId) ?? noRows) });
}

/**
 * The rows behind the figures once the period has been read; none while the
 * read is pending or after it failed, so that no dues (and no payout) rest
 * on services that could not be read.
 */
export function statementDataOf(rows: Loaded<BarberPayRows | null>, held: HeldStatementData): StatementDataOf | undefined {
  return rows.kind === 'done' && rows.value !== null ? periodStatementData(rows.value, held) : undefined;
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
    deferredInDebts: deferredCommissionInDebts(data.openDebts, barber.id),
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

function summaryOf(barbers: readonly Row[], netDueOf: (barber: Row) => number): StatementSummary {
  const lines = barbers.map((barber) => ({ barber, netDue: netDueOf(barber) }));
  return { lines, total: lines.reduce((sum, line) => sum + line.netDue, 0) };
}

export function statementSummary(barbers: readonly Row[], from: string, to: string, dataOf: StatementDataOf): StatementSummary {
  return summaryOf(barbers, (barber) => payOf(barber, from, to, dataOf(barber.id)).netDue);
}

const noLines = { completedCount: 0, totalRevenue: 0, commissionDues: 0, serviceDates: 0 };
const noAdjustments = { hrRewards: 0, recoveredDeferred: 0, totalPenalties: 0 };

/** A barber's pay from the host's totals of the period: the figures of his rows, without the rows. */
export function payOfTotals(barber: Row, from: string, to: string, totals: BarberPayTotals, advances: readonly Row[]): PayFigures {
  return payOfCounts(barber, from, to, {
    ...(totals.lines.get(barber.id) ?? noLines),
    ...attendanceCounts(totals.attendance.get(barber.id) ?? new Map()),
    ...(totals.adjustments.get(barber.id) ?? noAdjustments),
    remainingAdvances: barberAdvancesOf(advances, barber.id).remaining,
    paidToBarber: totals.paid.get(barber.id) ?? 0,
  });
}

/** The summary from the host's totals, as `statementSummary` gives it from the rows. */
export function statementSummaryOfTotals(
  barbers: readonly Row[],
  from: string,
  to: string,
  totals: BarberPayTotals,
  advances: readonly Row[],
): StatementSummary {
  return summaryOf(barbers, (barber) => payOfTotals(barber, from, to, totals, advances).netDue);
}
