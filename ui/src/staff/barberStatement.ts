/*
 * What the barber statement page shows, gathered from the pay rule and the
 * statement rows: one barber's figures for a period, or every barber's net.
 * Over the rows themselves they are the rule; the page has them from the
 * host's figures of the period and the windows of service rows, attendance
 * days and adjustments it draws, so that a long period is not read row by row.
 */
import type { BarberStatementLines, Row } from '../storage/storageAdapter.ts';
import { textOf } from '../store/rowReaders.ts';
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
import { buildBarberStatementRows, deferredCommissionInDebts, namedStatementRow, type BarberStatementRow } from './statementRows.ts';
import { attendanceWorkedMinutes, scheduledWorkMinutes } from './workTime.ts';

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

/**
 * The rows each of the statement's lists draws at a time: five lists stack on
 * its page, and a hundred rows in all still show at once over a long period.
 */
export const statementWindowRows = 20;

/** The first rows of one of the statement's lists, and whether it has more. */
export interface StatementWindow {
  readonly rows: readonly Row[];
  readonly more: boolean;
}

/** What one barber's statement of a period is read from: the barbers' totals, his service lines and his staff records. */
export interface BarberStatementReads {
  readonly totals: BarberPayTotals;
  /** His completed service lines' totals, and the first of them by date. */
  readonly lines: BarberStatementLines;
  /** The first of his attendance days, recovered commission and hand-entered adjustments, each oldest first. */
  readonly attendance: StatementWindow;
  readonly recoveredAdjustments: StatementWindow;
  readonly handAdjustments: StatementWindow;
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

/** One barber's rows behind his statement. */
export type StatementDataOf = (barberId: unknown) => StatementData;

/** The rows held whole in the store that a statement read from the host's figures takes beside them. */
export interface HeldStatementRows {
  readonly advances: readonly Row[];
  readonly openDebts: readonly Row[];
  readonly customers: readonly Row[];
  readonly services: readonly Row[];
}

export interface StatementAttendanceLine {
  row: Row;
  worked: number | undefined;
  required: number | undefined;
  /** Worked less required, when both are known. */
  difference: number | undefined;
}

/** The pay as the statement shows it: its figures and the barber's advances, without the services counted. */
export type StatementPay = PayFigures & { barberAdvances: Row[] };

export interface BarberStatement {
  pay: StatementPay;
  /** The service rows drawn, of `rowCount` in all. */
  rows: BarberStatementRow[];
  rowCount: number;
  totals: { billed: number; received: number; commission: number; deferred: number };
  attendance: StatementAttendanceLine[];
  /** Recovered commission of repaid debts, and the rewards and penalties entered by hand. */
  recoveredAdjustments: Row[];
  handAdjustments: Row[];
  /** Whether each of those lists has rows beyond the ones given. */
  more: { attendance: boolean; recoveredAdjustments: boolean; handAdjustments: boolean };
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

/** His attendance days and adjustments as the statement lists them, each oldest first and a window of them. */
type StaffLists = Pick<BarberStatementReads, 'attendance' | 'recoveredAdjustments' | 'handAdjustments'>;

const whole = (rows: readonly Row[]): StatementWindow => ({ rows, more: false });

/** The rest of a statement once its pay and service rows are known: his attendance lines and adjustments, and his deferred commission. */
function statementOf(
  barber: Row,
  figures: Pick<BarberStatement, 'pay' | 'rows' | 'rowCount' | 'totals'>,
  lists: StaffLists,
  openDebts: readonly Row[],
): BarberStatement {
  return {
    ...figures,
    attendance: lists.attendance.rows.map((row) => {
      const worked = attendanceWorkedMinutes(row);
      const required = scheduledWorkMinutes(barber, textOf(row.date));
      return { row, worked, required, difference: worked !== undefined && required !== undefined ? worked - required : undefined };
    }),
    recoveredAdjustments: [...lists.recoveredAdjustments.rows],
    handAdjustments: [...lists.handAdjustments.rows],
    more: { attendance: lists.attendance.more, recoveredAdjustments: lists.recoveredAdjustments.more, handAdjustments: lists.handAdjustments.more },
    deferredInDebts: deferredCommissionInDebts(openDebts, barber.id),
  };
}

/** The statement over every row handed in: the rule the host's figures answer for. */
export function barberStatement(barber: Row, from: string, to: string, data: StatementData): BarberStatement {
  const { completedServices, ...pay } = payOf(barber, from, to, data);
  const rows = buildBarberStatementRows({
    barber,
    completedServices,
    appointments: data.appointments,
    customers: data.customers,
    services: data.services,
    debts: data.debts,
  });
  const sum = (pick: (row: BarberStatementRow) => number) => rows.reduce((total, row) => total + pick(row), 0);
  const totals = {
    billed: sum((row) => row.billed),
    received: sum((row) => row.received),
    commission: sum((row) => row.commission),
    deferred: sum((row) => row.deferredInDebt),
  };
  const own = (row: Row) => row.barber_id === barber.id && inPeriod(row.date, from, to);
  const adjustments = data.payAdjustments.filter(own).sort(byDate);
  return statementOf(barber, { pay, rows, rowCount: rows.length, totals }, {
    attendance: whole(data.attendance.filter(own).sort(byDate)),
    recoveredAdjustments: whole(adjustments.filter((row) => row.ref_type)),
    handAdjustments: whole(adjustments.filter((row) => !row.ref_type)),
  }, data.openDebts);
}

/**
 * The statement from the host's figures of the period: the pay from the
 * barbers' totals, the service rows' totals and the window of them drawn,
 * beside the windows of his own staff records of the period.
 */
export function barberStatementOfReads(barber: Row, from: string, to: string, reads: BarberStatementReads, held: HeldStatementRows): BarberStatement {
  const { lines } = reads;
  const pay = { ...payOfTotals(barber, from, to, reads.totals, held.advances), barberAdvances: barberAdvancesOf(held.advances, barber.id).rows };
  const rows = lines.rows.map((line) => namedStatementRow(line, held.customers, held.services));
  const totals = { billed: lines.billed, received: lines.received, commission: lines.commission, deferred: lines.deferred };
  return statementOf(barber, { pay, rows, rowCount: lines.count, totals }, reads, held.openDebts);
}

/** The wage before deductions: weeks or months of the period times the wage. */
export function wageBasis(pay: PayFigures): number {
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
