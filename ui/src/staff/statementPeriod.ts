/*
 * The barber statement's period presets and the payouts that fall in a
 * period. Presets are worked out on the date text itself, so the month
 * boundaries hold in every time zone.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { addDays } from '../store/dates.ts';
import { numberOf } from '../store/rowReaders.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { inPeriod } from './barberPay.ts';

export type StatementPreset = 'this' | 'last' | 'all';

export const statementPresets: readonly [StatementPreset, string][] = [
  ['this', 'هذا الشهر'],
  ['last', 'الشهر الماضي'],
  ['all', 'كل الوقت'],
];

export function statementPresetRange(preset: StatementPreset, today: string): PeriodRange {
  const firstOfMonth = `${today.slice(0, 8)}01`;
  if (preset === 'this') return { from: firstOfMonth, to: today };
  if (preset === 'all') return { from: '2000-01-01', to: today };
  const lastOfPrevious = addDays(firstOfMonth, -1);
  return { from: `${lastOfPrevious.slice(0, 8)}01`, to: lastOfPrevious };
}

/** Pounds paid to the barber in the period: payouts of the statement and barber payments of the cash box alike. */
export function paidToBarberIn(cashTransactions: readonly Row[], barberId: unknown, from: string, to: string): number {
  return cashTransactions
    .filter((row) => row.type === 'barber_payment' && row.ref_id === barberId && inPeriod(row.date, from, to))
    .reduce((sum, row) => sum + numberOf(row.amount_syp), 0);
}
