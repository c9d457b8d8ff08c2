/*
 * A period's profit: what the completed visits brought in, less expenses,
 * barbers' commissions and fixed wages, plus the exchange gains and losses
 * recorded on the period's debts and payables. Nothing is rounded here: the
 * rows already hold whole pounds, and a share is rounded where it is paid.
 */
import type { Row } from '../storage/storageAdapter.ts';
import type { BarberRecord } from '../store/records.ts';
import { numberOf } from '../store/rowReaders.ts';
import { computeBarberPay } from '../staff/barberPay.ts';
import { commissionsOf, completedOf, revenueOf } from '../reports/visitFigures.ts';

export interface ProfitSummaryInput {
  /** The period's appointments only. */
  readonly appointments: readonly Row[];
  readonly appointmentServices: readonly Row[];
  /** Expenses, debts and payables dated in the period. */
  readonly expenses: readonly Row[];
  readonly debts: readonly Row[];
  readonly payables: readonly Row[];
  readonly barbers: readonly BarberRecord[];
  readonly attendance: readonly Row[];
  readonly from: string;
  readonly to: string;
}

export interface ProfitSummary {
  readonly revenue: number;
  readonly walkInRevenue: number;
  readonly bookedRevenue: number;
  readonly walkInCount: number;
  readonly totalExpenses: number;
  readonly commissions: number;
  readonly baseWages: number;
  readonly exchangeDiff: number;
  readonly netProfit: number;
}

const sumOf = (rows: readonly Row[], key: string): number => rows.reduce((sum, row) => sum + numberOf(row[key]), 0);

/** How a visit's walk-in flag is stored: true, or 1. */
export const isWalkInFlag = (flag: unknown): boolean => flag === true || flag === 1;

const isWalkIn = (appointment: Row): boolean => isWalkInFlag(appointment.is_walk_in);

/** Commission-only barbers are paid through `commissions` already. */
export const paysBaseWage = (barber: Row): boolean => (barber.pay_model || 'commission') !== 'commission';

/** What a period's profit is counted from, before the net is worked out. */
export type ProfitFigures = Omit<ProfitSummary, 'bookedRevenue' | 'netProfit'>;

export function profitOfFigures(figures: ProfitFigures): ProfitSummary {
  const { revenue, walkInRevenue, totalExpenses, commissions, baseWages, exchangeDiff } = figures;
  return {
    ...figures,
    bookedRevenue: revenue - walkInRevenue,
    netProfit: revenue - totalExpenses - commissions - baseWages + exchangeDiff,
  };
}

export function computeProfitSummary(input: ProfitSummaryInput): ProfitSummary {
  const completed = completedOf(input.appointments);
  const walkIns = completed.filter(isWalkIn);
  const baseWages = input.barbers
    .filter(paysBaseWage)
    .reduce(
      (sum, barber) =>
        sum +
        computeBarberPay({
          barber,
          from: input.from,
          to: input.to,
          appointmentServices: input.appointmentServices,
          appointments: input.appointments,
          attendance: input.attendance,
          payAdjustments: [],
          advances: [],
        }).baseDues,
      0,
    );
  return profitOfFigures({
    revenue: revenueOf(completed),
    walkInRevenue: revenueOf(walkIns),
    walkInCount: walkIns.length,
    totalExpenses: sumOf(input.expenses, 'amount_syp'),
    commissions: commissionsOf(input.appointmentServices, completed),
    baseWages,
    exchangeDiff: sumOf(input.debts, 'exchange_diff_syp') + sumOf(input.payables, 'exchange_diff_syp'),
  });
}
