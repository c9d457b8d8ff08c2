/*
 * The one pay rule of the salon: what a barber has earned in a period under
 * his pay model, and what is left to pay him once rewards, penalties, open
 * advances and payouts are counted. Pure functions over the rows handed in,
 * in two steps: what is counted of the rows (which the host can also sum),
 * then the pay model applied to those counts.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { parseJsonArray } from '../store/lists.ts';
import { addDays, weekdayOf } from '../store/dates.ts';

export interface BarberPayInput {
  readonly barber: Row;
  readonly from: string;
  readonly to: string;
  readonly appointmentServices: readonly Row[];
  readonly appointments: readonly Row[];
  readonly attendance: readonly Row[];
  readonly payAdjustments: readonly Row[];
  readonly advances: readonly Row[];
  /** SYP already paid to the barber in the period. */
  readonly paidToBarber?: number;
}

export interface BarberPayResult {
  /** The stored model, "commission" when empty; an unknown value is kept and earns no wage. */
  payModel: string;
  fixedWage: number;
  completedServices: Row[];
  completedCount: number;
  totalRevenue: number;
  commissionDues: number;
  hasAttendance: boolean;
  presentDays: number;
  paidLeaveDays: number;
  unpaidDays: number;
  wageDays: number;
  wageWeeks: number;
  wageMonths: number;
  weeklyDeduction: number;
  monthlyDeduction: number;
  baseDues: number;
  dues: number;
  duesLabel: string;
  hrRewards: number;
  recoveredDeferred: number;
  totalRewards: number;
  totalPenalties: number;
  barberAdvances: Row[];
  remainingAdvances: number;
  netDue: number;
  paidToBarber: number;
  outstandingDue: number;
}

/** Saturday: the week the salon counts in unless the barber's own says otherwise. */
export const defaultWeekStartDay = 6;

/** Both ends included, compared as calendar-date text; an empty date belongs nowhere. */
export function inPeriod(date: unknown, from: string, to: string): date is string {
  return typeof date === 'string' && date !== '' && from <= date && date <= to;
}

export const payModelOf = (barber: Row): string => textOf(barber.pay_model) || 'commission';

export const weekStartDayOf = (barber: Row): number => numberOf(barber.week_start_day, defaultWeekStartDay);

const sumOf = (rows: readonly Row[], key: string): number => rows.reduce((sum, row) => sum + numberOf(row[key]), 0);

/** Days since an epoch, counted on the calendar alone so that no clock change can shift them. */
export function dayNumber(date: string): number {
  const [year = NaN, month = NaN, day = NaN] = date.split('-').map(Number);
  return Date.UTC(year, month - 1, day) / 86_400_000;
}

/** The latest day on or before `date` that falls on `weekStartDay` (0 Sunday .. 6 Saturday). */
export function payWeekStart(date: string, weekStartDay: number): string {
  return addDays(date, -((((weekdayOf(date) - weekStartDay) % 7) + 7) % 7));
}

/** The pay weeks a period touches, each starting on `weekStartDay`; 0 for an inverted period. */
export function countPayWeeks(from: string, to: string, weekStartDay: number): number {
  if (from > to) return 0;
  const days = dayNumber(payWeekStart(to, weekStartDay)) - dayNumber(payWeekStart(from, weekStartDay));
  const weeks = roundHalfUp(days / 7) + 1;
  return Number.isFinite(weeks) ? Math.max(0, weeks) : 0;
}

/** The calendar months a period touches, its days aside; 0 for an inverted period. */
export function countPayMonths(from: string, to: string): number {
  // An inverted period inside one month would otherwise still count that month.
  if (from > to) return 0;
  const [fromYear = NaN, fromMonth = NaN] = from.split('-').map(Number);
  const [toYear = NaN, toMonth = NaN] = to.split('-').map(Number);
  const months = (toYear - fromYear) * 12 + (toMonth - fromMonth) + 1;
  return Number.isFinite(months) && months > 0 ? months : 0;
}

const wageCaptions: Readonly<Record<string, string>> = {
  daily: 'الأجر اليومي',
  weekly: 'الأجر الأسبوعي',
};

function duesLabelOf(payModel: string, commissionDues: number): string {
  if (payModel === 'commission') return 'إجمالي العمولات';
  const caption = wageCaptions[payModel] ?? 'الأجر الشهري';
  return commissionDues > 0 ? `${caption} + العمولات` : `${caption} المستحق`;
}

/** What the rule counts of a barber's period before it applies his pay model. */
export interface PayCounts {
  readonly completedCount: number;
  readonly totalRevenue: number;
  readonly commissionDues: number;
  /** The different dates of his completed services' visits. */
  readonly serviceDates: number;
  /** His attendance days of the period, whatever their status. */
  readonly attendanceDays: number;
  readonly presentDays: number;
  readonly paidLeaveDays: number;
  readonly unpaidDays: number;
  readonly hrRewards: number;
  readonly recoveredDeferred: number;
  readonly totalPenalties: number;
  readonly remainingAdvances: number;
  readonly paidToBarber: number;
}

export type AttendanceCounts = Pick<PayCounts, 'attendanceDays' | 'presentDays' | 'paidLeaveDays' | 'unpaidDays'>;

/** A barber's attendance days of the period by status. */
export function attendanceCounts(daysByStatus: ReadonlyMap<string, number>): AttendanceCounts {
  const countOf = (...statuses: string[]): number => statuses.reduce((sum, status) => sum + (daysByStatus.get(status) ?? 0), 0);
  return {
    attendanceDays: [...daysByStatus.values()].reduce((sum, days) => sum + days, 0),
    presentDays: countOf('present', 'late'),
    paidLeaveDays: countOf('leave_paid'),
    unpaidDays: countOf('absent', 'leave_unpaid'),
  };
}

export type AdjustmentTotals = Pick<PayCounts, 'hrRewards' | 'recoveredDeferred' | 'totalPenalties'>;

/** The barber's rewards (entered by hand, or recovered commission) and penalties dated in the period. */
export function adjustmentTotals(payAdjustments: readonly Row[], barberId: unknown, from: string, to: string): AdjustmentTotals {
  const adjustments = payAdjustments.filter((row) => row.barber_id === barberId && inPeriod(row.date, from, to));
  const rewards = adjustments.filter((row) => row.kind === 'reward');
  return {
    hrRewards: sumOf(rewards.filter((row) => !row.ref_type), 'amount'),
    recoveredDeferred: sumOf(rewards.filter((row) => row.ref_type), 'amount'),
    totalPenalties: sumOf(adjustments.filter((row) => row.kind === 'penalty'), 'amount'),
  };
}

/** The barber's advances, whatever their date, and what is still to recover of them. */
export function barberAdvancesOf(advances: readonly Row[], barberId: unknown): { rows: Row[]; remaining: number } {
  const rows = advances.filter((row) => row.barber_id === barberId);
  return { rows, remaining: sumOf(rows, 'remaining') };
}

/** The pay without the rows it was counted from. */
export type PayFigures = Omit<BarberPayResult, 'completedServices' | 'barberAdvances'>;

/** The pay model applied to what was counted of the period. */
export function payOfCounts(barber: Row, from: string, to: string, counts: PayCounts): PayFigures {
  const payModel = payModelOf(barber);
  const fixedWage = numberOf(barber.fixed_wage);
  const { presentDays, paidLeaveDays, unpaidDays, commissionDues } = counts;
  const hasAttendance = counts.attendanceDays > 0;
  const deductsUnpaid = hasAttendance && unpaidDays > 0;

  let wageDays = 0;
  let wageWeeks = 0;
  let wageMonths = 0;
  let weeklyDeduction = 0;
  let monthlyDeduction = 0;
  let baseDues = 0;
  if (payModel === 'daily') {
    wageDays = hasAttendance ? presentDays + paidLeaveDays : counts.serviceDates;
    baseDues = fixedWage * wageDays;
  } else if (payModel === 'weekly') {
    wageWeeks = countPayWeeks(from, to, weekStartDayOf(barber));
    const workDaysPerWeek = parseJsonArray(barber.work_days).length || 7;
    if (deductsUnpaid) weeklyDeduction = roundHalfUp(unpaidDays * (fixedWage / workDaysPerWeek));
    baseDues = fixedWage * wageWeeks - weeklyDeduction;
  } else if (payModel === 'monthly') {
    wageMonths = countPayMonths(from, to);
    if (deductsUnpaid) monthlyDeduction = roundHalfUp(unpaidDays * (fixedWage / 30));
    baseDues = fixedWage * wageMonths - monthlyDeduction;
  }
  const dues = baseDues + commissionDues;
  const { hrRewards, recoveredDeferred, totalPenalties, remainingAdvances, paidToBarber } = counts;
  const totalRewards = hrRewards + recoveredDeferred;
  const netDue = dues + totalRewards - totalPenalties - remainingAdvances;

  return {
    payModel,
    fixedWage,
    completedCount: counts.completedCount,
    totalRevenue: counts.totalRevenue,
    commissionDues,
    hasAttendance,
    presentDays,
    paidLeaveDays,
    unpaidDays,
    wageDays,
    wageWeeks,
    wageMonths,
    weeklyDeduction,
    monthlyDeduction,
    baseDues,
    dues,
    duesLabel: duesLabelOf(payModel, commissionDues),
    hrRewards,
    recoveredDeferred,
    totalRewards,
    totalPenalties,
    remainingAdvances,
    netDue,
    paidToBarber,
    outstandingDue: netDue - paidToBarber,
  };
}

export function computeBarberPay(input: BarberPayInput): BarberPayResult {
  const { barber, from, to } = input;
  const barberId = barber.id;

  const appointmentsById = new Map(input.appointments.map((row) => [row.id, row]));
  const completedServices = input.appointmentServices.filter((row) => {
    if (row.barber_id !== barberId) return false;
    const appointment = appointmentsById.get(row.appointment_id);
    return appointment?.status === 'completed' && inPeriod(appointment.date, from, to);
  });
  const daysByStatus = new Map<string, number>();
  for (const row of input.attendance) {
    if (row.barber_id !== barberId || !inPeriod(row.date, from, to)) continue;
    daysByStatus.set(textOf(row.status), (daysByStatus.get(textOf(row.status)) ?? 0) + 1);
  }
  const advances = barberAdvancesOf(input.advances, barberId);
  const figures = payOfCounts(barber, from, to, {
    completedCount: completedServices.length,
    totalRevenue: sumOf(completedServices, 'price_at_time'),
    commissionDues: sumOf(completedServices, 'commission_amount'),
    serviceDates: new Set(completedServices.map((row) => appointmentsById.get(row.appointment_id)?.date)).size,
    ...attendanceCounts(daysByStatus),
    ...adjustmentTotals(input.payAdjustments, barberId, from, to),
    remainingAdvances: advances.remaining,
    paidToBarber: input.paidToBarber ?? 0,
  });
  return { ...figures, completedServices, barberAdvances: advances.rows };
}
