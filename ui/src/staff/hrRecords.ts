/*
 * The rules behind the staff records screens: a day's attendance sheet, the
 * yearly paid-leave balance, and the per-barber lines of the staff report.
 * Rewards written for recovered debt commission belong to the debts and are
 * left out of everything here.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { AttendanceStatus } from '../store/vocabulary.ts';
import { roundHalfUp } from '../store/money.ts';
import { dayNumber, inPeriod } from './barberPay.ts';

export const attendanceStatusOptions: readonly AttendanceStatus[] = ['present', 'late', 'absent', 'leave_paid', 'leave_unpaid'];

/** Days from one date to the other, both included; 0 when a date is missing or the span is not positive. */
export function leaveDayCount(from: string, to: string): number {
  if (from === '' || to === '') return 0;
  const days = roundHalfUp(dayNumber(to) - dayNumber(from)) + 1;
  return Number.isFinite(days) && days > 0 ? days : 0;
}

/** Paid leave days taken in a year, each leave counted wholly in the year it starts. */
export function paidLeaveUsed(leaves: readonly Row[], barberId: unknown, year: string): number {
  return leaves
    .filter((row) => row.barber_id === barberId && row.kind === 'paid' && textOf(row.from_date).startsWith(year))
    .reduce((sum, row) => sum + numberOf(row.days), 0);
}

export const leaveBalance = (barber: Row, leaves: readonly Row[], year: string): number =>
  numberOf(barber.annual_leave_days) - paidLeaveUsed(leaves, barber.id, year);

export interface AttendanceLine {
  barberId: string;
  status: string;
  checkIn: string;
  checkOut: string;
  notes: string;
}

/** The sheet's starting lines: the saved row of the date, else present for the barber's hours. */
export function attendanceLines(barbers: readonly Row[], attendance: readonly Row[], date: string): AttendanceLine[] {
  return barbers.map((barber) => {
    const saved = attendance.find((row) => row.barber_id === barber.id && row.date === date);
    return {
      barberId: String(barber.id),
      status: saved ? textOf(saved.status) : 'present',
      checkIn: saved ? textOf(saved.check_in) : textOf(barber.start_time),
      checkOut: saved ? textOf(saved.check_out) : textOf(barber.end_time),
      notes: saved ? textOf(saved.notes) : '',
    };
  });
}

/** A barber's line of a saved attendance day. */
export interface AttendanceEntry {
  barber_id: string;
  status: string;
  check_in?: string | null;
  check_out?: string | null;
  notes?: string | null;
}

/** What the sheet saves: clock times only for a worked day, and only those given. */
export function attendanceEntries(lines: readonly AttendanceLine[]): AttendanceEntry[] {
  return lines.map((line) => {
    const worked = line.status === 'present' || line.status === 'late';
    const entry: AttendanceEntry = { barber_id: line.barberId, status: line.status };
    if (worked && line.checkIn !== '') entry.check_in = line.checkIn;
    if (worked && line.checkOut !== '') entry.check_out = line.checkOut;
    if (line.notes.trim() !== '') entry.notes = line.notes.trim();
    return entry;
  });
}

export interface HrReportRow {
  barber: Row;
  present: number;
  late: number;
  absent: number;
  leavePaid: number;
  leaveUnpaid: number;
  total: number;
  leavesCount: number;
  rewards: number;
  penalties: number;
  net: number;
}

export interface HrPeriodRecords {
  attendance: Row[];
  adjustments: Row[];
  leaves: Row[];
}

/** A barber's leaves that overlap the period, in the order given. */
export const leavesOverlapping = (leaves: readonly Row[], barberId: unknown, from: string, to: string): Row[] =>
  leaves.filter((row) => row.barber_id === barberId && textOf(row.to_date) >= from && textOf(row.from_date) <= to);

/** Entered by hand: the rewards of repaid debts carry their source. */
export const enteredByHand = (row: Row): boolean => !row.ref_type;

/** One barber's records of the period: by date, leaves by overlap, hand-entered adjustments only. */
export function hrPeriodRecords(
  barberId: unknown,
  records: { attendance: readonly Row[]; payAdjustments: readonly Row[]; leaves: readonly Row[] },
  from: string,
  to: string,
): HrPeriodRecords {
  const own = (row: Row) => row.barber_id === barberId;
  return {
    attendance: records.attendance.filter((row) => own(row) && inPeriod(row.date, from, to)),
    adjustments: records.payAdjustments.filter((row) => own(row) && enteredByHand(row) && inPeriod(row.date, from, to)),
    leaves: leavesOverlapping(records.leaves, barberId, from, to),
  };
}

function reportRow(barber: Row, days: (status: string) => number, total: number, leavesCount: number, rewards: number, penalties: number): HrReportRow {
  return {
    barber,
    present: days('present'),
    late: days('late'),
    absent: days('absent'),
    leavePaid: days('leave_paid'),
    leaveUnpaid: days('leave_unpaid'),
    total,
    leavesCount,
    rewards,
    penalties,
    net: rewards - penalties,
  };
}

export function hrReportRow(barber: Row, { attendance, adjustments, leaves }: HrPeriodRecords): HrReportRow {
  const count = (status: string) => attendance.filter((row) => row.status === status).length;
  const sum = (kind: string) => adjustments.filter((row) => row.kind === kind).reduce((total, row) => total + numberOf(row.amount), 0);
  return reportRow(barber, count, attendance.length, leaves.length, sum('reward'), sum('penalty'));
}

const hasRecords = (row: HrReportRow): boolean => row.total !== 0 || row.rewards !== 0 || row.penalties !== 0 || row.leavesCount !== 0;

/** The aggregate report: barbers with nothing in the period drop out. */
export function hrReportRows(
  barbers: readonly Row[],
  records: { attendance: readonly Row[]; payAdjustments: readonly Row[]; leaves: readonly Row[] },
  from: string,
  to: string,
): HrReportRow[] {
  return barbers.map((barber) => hrReportRow(barber, hrPeriodRecords(barber.id, records, from, to))).filter(hasRecords);
}

/**
 * A period's attendance and hand-entered adjustments as totals per barber:
 * the days of each status, and each kind's amounts added in stored order.
 */
export interface HrPeriodTotals {
  readonly attendance: ReadonlyMap<unknown, ReadonlyMap<string, number>>;
  readonly adjustments: ReadonlyMap<unknown, ReadonlyMap<string, number>>;
}

/** Each barber's hand-entered amounts by kind, added in the rows' order, as the report line adds them. */
export function handAdjustmentSums(rows: readonly Row[]): Map<unknown, Map<string, number>> {
  const sums = new Map<unknown, Map<string, number>>();
  for (const row of rows.filter(enteredByHand)) {
    const kinds = sums.get(row.barber_id) ?? new Map<string, number>();
    kinds.set(textOf(row.kind), (kinds.get(textOf(row.kind)) ?? 0) + numberOf(row.amount));
    sums.set(row.barber_id, kinds);
  }
  return sums;
}

/** The aggregate report from the period's totals: what `hrReportRows` gives over the period's rows. */
export function hrReportRowsOfTotals(
  barbers: readonly Row[],
  totals: HrPeriodTotals,
  leaves: readonly Row[],
  from: string,
  to: string,
): HrReportRow[] {
  return barbers
    .map((barber) => {
      const days = totals.attendance.get(barber.id);
      const sums = totals.adjustments.get(barber.id);
      const total = [...(days?.values() ?? [])].reduce((all, count) => all + count, 0);
      return reportRow(barber, (status) => days?.get(status) ?? 0, total, leavesOverlapping(leaves, barber.id, from, to).length,
        sums?.get('reward') ?? 0, sums?.get('penalty') ?? 0);
    })
    .filter(hasRecords);
}
