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
    adjustments: records.payAdjustments.filter((row) => own(row) && !row.ref_type && inPeriod(row.date, from, to)),
    leaves: records.leaves.filter((row) => own(row) && textOf(row.to_date) >= from && textOf(row.from_date) <= to),
  };
}

export function hrReportRow(barber: Row, { attendance, adjustments, leaves }: HrPeriodRecords): HrReportRow {
  const count = (status: string) => attendance.filter((row) => row.status === status).length;
  const sum = (kind: string) => adjustments.filter((row) => row.kind === kind).reduce((total, row) => total + numberOf(row.amount), 0);
  const rewards = sum('reward');
  const penalties = sum('penalty');
  return {
    barber,
    present: count('present'),
    late: count('late'),
    absent: count('absent'),
    leavePaid: count('leave_paid'),
    leaveUnpaid: count('leave_unpaid'),
    total: attendance.length,
    leavesCount: leaves.length,
    rewards,
    penalties,
    net: rewards - penalties,
  };
}

/** The aggregate report: barbers with nothing in the period drop out. */
export function hrReportRows(
  barbers: readonly Row[],
  records: { attendance: readonly Row[]; payAdjustments: readonly Row[]; leaves: readonly Row[] },
  from: string,
  to: string,
): HrReportRow[] {
  return barbers
    .map((barber) => hrReportRow(barber, hrPeriodRecords(barber.id, records, from, to)))
    .filter((row) => row.total !== 0 || row.rewards !== 0 || row.penalties !== 0 || row.leavesCount !== 0);
}
