import { describe, expect, it } from 'vitest';
import { barberDraft, barberRecord, rateAfterModelSwitch, toggleWorkDay, type BarberDraft } from './barberDraft.ts';
import { packageProblem, packageRate } from './packageDraft.ts';

describe('barber form', () => {
  it.each([
    ['commission', 0, 40],
    ['commission', 25, 25],
    ['weekly', 35, 0],
    ['monthly', 35, 0],
    ['daily', 0, 0],
  ] as const)('switching to %s from a rate of %i gives %i', (model, rate, expected) => {
    expect(rateAfterModelSwitch(model, rate)).toBe(expected);
  });

  it('toggles work days into ascending order and allows none', () => {
    expect(toggleWorkDay([1, 4], 2)).toEqual([1, 2, 4]);
    expect(toggleWorkDay([1], 1)).toEqual([]);
  });

  it('sends every field, leaving empty optional texts out of a new barber and clearing them on edit', () => {
    const draft = { ...barberDraft(), name: '  سامر ', phone: ' ', fixedWage: '5000', breakMinutes: '' };
    expect(barberRecord(draft, false)).toEqual({
      name: 'سامر',
      commission_rate: 40,
      commission_type: 'percentage',
      pay_model: 'commission',
      fixed_wage: 0,
      week_start_day: 6,
      annual_leave_days: 14,
      work_days: [0, 1, 2, 3, 4, 5, 6],
      start_time: '09:00',
      end_time: '21:00',
      break_minutes: 0,
      is_active: true,
    });
    expect(barberRecord({ ...draft, payModel: 'weekly' }, true)).toMatchObject({
      fixed_wage: 5000,
      phone: null,
      specialty: null,
      notes: null,
    });
    expect(barberRecord({ ...draft, name: '   ' }, false)).toBeNull();
  });

  it.each<[string, Partial<BarberDraft>]>([
    ['a rate above 100', { commissionRate: '150' }],
    ['a negative rate', { commissionRate: '-5' }],
    ['a rate in exponent form', { commissionRate: '1e308' }],
    ['a wage that is no number', { payModel: 'daily', fixedWage: 'abc' }],
    ['a negative wage', { payModel: 'monthly', fixedWage: '-1' }],
    ['leave days beyond a year', { annualLeaveDays: '400' }],
    ['a break beyond a day', { breakMinutes: '1e308' }],
  ])('makes no record with %s', (_, changes) => {
    expect(barberRecord({ ...barberDraft(), name: 'سامر', ...changes }, false)).toBeNull();
  });

  it('reads Arabic-Indic digits as typed', () => {
    expect(barberRecord({ ...barberDraft(), name: 'سامر', payModel: 'daily', fixedWage: '٢٥٬٠٠٠', commissionRate: '١٢٫٥' }, false)).toMatchObject({
      fixed_wage: 25_000,
      commission_rate: 12.5,
    });
  });

  it('starts an edit from the stored barber, an empty model as commission', () => {
    expect(barberDraft({ name: 'خالد', pay_model: '', commission_rate: 30, work_days: '[1,3]', week_start_day: null })).toMatchObject({
      payModel: 'commission',
      commissionRate: '30',
      workDays: [1, 3],
      weekStartDay: 6,
    });
  });
});

describe('package form', () => {
  const rates = [{ currency_code: 'USD', rate: 13_000 }];
  it('takes 1 for pounds, the latest rate, or 0 for a currency without one', () => {
    expect([packageRate('SYP', rates), packageRate('USD', rates), packageRate('TRY', rates)]).toEqual([1, 13_000, 0]);
  });

  const typed = { price: 50_000, duration: 60 };
  it.each([
    [' ', ['s'], 'SYP', 1, { price: null, duration: null }, 'أدخل اسم الباقة'],
    ['باقة', [], 'SYP', 1, typed, 'اختر خدمة واحدة على الأقل'],
    ['باقة', ['s'], 'TRY', 0, { price: null, duration: 60 }, /^حدّد سعر صرف TRY /],
    ['باقة', ['s'], 'USD', 13_000, { price: null, duration: null }, 'أدخل سعراً صحيحاً للباقة'],
    ['باقة', ['s'], 'USD', 13_000, { price: 0, duration: null }, 'أدخل مدة صحيحة للباقة بالدقائق'],
    ['باقة', ['s'], 'USD', 13_000, typed, null],
  ])('names the first problem of %j', (name, ids, currency, rate, figures, expected) => {
    const problem = packageProblem(name, ids, currency, rate, figures);
    if (expected instanceof RegExp) expect(problem).toMatch(expected);
    else expect(problem).toBe(expected);
  });
});
