/*
 * The barber form's values and the record it sends. Numbers are kept as the
 * text typed; the record takes them as numbers, an emptied one as 0, and is
 * not made while one lies outside its field's range.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { parseJsonArray } from '../store/lists.ts';
import { defaultWeekStartDay, payModelOf, weekStartDayOf } from './barberPay.ts';
import { amountRange, breakRange, leaveDaysRange, percentRange } from '../shell/typedNumbers.ts';
import { optionalText, typedNumber, withoutAbsent } from './formValues.ts';

export type PayModel = 'commission' | 'daily' | 'weekly' | 'monthly';
export const payModels: readonly PayModel[] = ['commission', 'daily', 'weekly', 'monthly'];

export const defaultCommissionRate = 40;
const everyDay = [0, 1, 2, 3, 4, 5, 6];

export interface BarberDraft {
  name: string;
  phone: string;
  specialty: string;
  payModel: PayModel;
  fixedWage: string;
  weekStartDay: number;
  commissionRate: string;
  annualLeaveDays: string;
  startTime: string;
  endTime: string;
  breakMinutes: string;
  workDays: number[];
  notes: string;
}

const numberText = (value: unknown, fallback: number): string => String(numberOf(value, fallback));

export function barberDraft(barber?: Row): BarberDraft {
  if (barber === undefined) {
    return {
      name: '',
      phone: '',
      specialty: '',
      payModel: 'commission',
      fixedWage: '0',
      weekStartDay: defaultWeekStartDay,
      commissionRate: String(defaultCommissionRate),
      annualLeaveDays: '14',
      startTime: '09:00',
      endTime: '21:00',
      breakMinutes: '15',
      workDays: everyDay,
      notes: '',
    };
  }
  const model = payModelOf(barber);
  return {
    name: textOf(barber.name),
    phone: textOf(barber.phone),
    specialty: textOf(barber.specialty),
    payModel: (payModels as readonly string[]).includes(model) ? (model as PayModel) : 'commission',
    fixedWage: numberText(barber.fixed_wage, 0),
    weekStartDay: weekStartDayOf(barber),
    commissionRate: numberText(barber.commission_rate, 0),
    annualLeaveDays: numberText(barber.annual_leave_days, 14),
    startTime: textOf(barber.start_time) || '09:00',
    endTime: textOf(barber.end_time) || '21:00',
    breakMinutes: numberText(barber.break_minutes, 0),
    workDays: parseJsonArray(barber.work_days).filter((day): day is number => typeof day === 'number'),
    notes: textOf(barber.notes),
  };
}

/** Commission falls back to the default only from 0; any wage model starts without commission. */
export function rateAfterModelSwitch(model: PayModel, rate: number): number {
  if (model !== 'commission') return 0;
  return rate === 0 ? defaultCommissionRate : rate;
}

export function toggleWorkDay(days: readonly number[], day: number): number[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day].sort((a, b) => a - b);
}

/** The barber form's number fields with their ranges. */
export const barberNumberRanges = {
  commissionRate: percentRange,
  fixedWage: amountRange,
  annualLeaveDays: leaveDaysRange,
  breakMinutes: breakRange,
} as const;

/** The record to store, or null while the name is blank or a number is outside its range. Emptied optional fields clear on edit. */
export function barberRecord(draft: BarberDraft, editing: boolean): Row | null {
  const name = draft.name.trim();
  const commissionRate = typedNumber(draft.commissionRate, barberNumberRanges.commissionRate);
  const fixedWage = draft.payModel === 'commission' ? 0 : typedNumber(draft.fixedWage, barberNumberRanges.fixedWage);
  const annualLeaveDays = typedNumber(draft.annualLeaveDays, barberNumberRanges.annualLeaveDays);
  const breakMinutes = typedNumber(draft.breakMinutes, barberNumberRanges.breakMinutes);
  if (name === '' || commissionRate === null || fixedWage === null || annualLeaveDays === null || breakMinutes === null) return null;
  const optional = (text: string) => optionalText(text, editing);
  const record: Row = {
    name,
    phone: optional(draft.phone),
    specialty: optional(draft.specialty),
    commission_rate: commissionRate,
    commission_type: 'percentage',
    pay_model: draft.payModel,
    fixed_wage: fixedWage,
    week_start_day: draft.weekStartDay,
    annual_leave_days: annualLeaveDays,
    work_days: draft.workDays,
    start_time: draft.startTime,
    end_time: draft.endTime,
    break_minutes: breakMinutes,
    is_active: true,
    notes: optional(draft.notes),
  };
  return withoutAbsent(record);
}
