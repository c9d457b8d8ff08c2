import { describe, expect, it } from 'vitest';
import {
  bookingFigures,
  bookingHoursWarning,
  editConflictText,
  moveLinesToMainBarber,
  openDebtOf,
  splitPackagePrice,
  toggleLine,
} from './bookingRules.ts';

const services = [
  { id: 'cut', price: 250, duration_minutes: 40 },
  { id: 'beard', price: 150, duration_minutes: 20 },
  { id: 'wash', price: 100, duration_minutes: 0 },
  { id: 'a', price: 100 },
  { id: 'b', price: 100 },
  { id: 'c', price: 100 },
  { id: 'free1', price: 0 },
  { id: 'free2', price: 0 },
];
const lines = (...ids: string[]) => ids.map((service_id) => ({ service_id }));

describe('splitPackagePrice', () => {
  it.each([
    [['cut', 'beard'], 300, [188, 112]],
    [['a', 'b', 'c'], 250, [83, 83, 84]],
    [['cut'], 199, [199]],
    [['cut', 'beard', 'wash'], 500, [250, 150, 100]],
  ])('%j sold for %d', (ids, price, shares) => {
    const split = splitPackagePrice(lines(...ids), services, { price });
    expect(split.map((line) => line.price)).toEqual(shares);
    expect(split.reduce((sum, line) => sum + (line.price ?? 0), 0)).toBe(price);
  });

  it('sends no prices without a package or when the list prices add up to nothing', () => {
    expect(splitPackagePrice(lines('cut', 'beard'), services, null)).toEqual(lines('cut', 'beard'));
    expect(splitPackagePrice(lines('free1', 'free2'), services, { price: 500 })).toEqual(lines('free1', 'free2'));
  });

  it('keeps each line barber', () => {
    const split = splitPackagePrice([{ service_id: 'cut', barber_id: 'b2' }, { service_id: 'beard' }], services, { price: 300 });
    expect(split).toEqual([
      { service_id: 'cut', barber_id: 'b2', price: 188 },
      { service_id: 'beard', price: 112 },
    ]);
  });
});

describe('bookingFigures', () => {
  it('counts 30 minutes for a service without a duration or unknown, and 0 for an unknown price', () => {
    const figures = bookingFigures(lines('cut', 'wash', 'gone'), services, null, null);
    expect(figures).toEqual({ duration: 100, listTotal: 350, expectedTotal: 350, barbersAssigned: 0 });
  });

  it('takes the package price as the expected total and counts distinct barbers', () => {
    const chosen = [{ service_id: 'cut' }, { service_id: 'beard', barber_id: 'b2' }, { service_id: 'wash', barber_id: 'b1' }];
    expect(bookingFigures(chosen, services, 'b1', { price: 300 })).toMatchObject({ expectedTotal: 300, barbersAssigned: 2 });
    expect(bookingFigures(lines('cut'), services, null, null).barbersAssigned).toBe(0);
  });
});

describe('bookingHoursWarning', () => {
  const week = Array.from({ length: 7 }, () => ({ closed: false, open: '09:00', close: '21:00' }));
  week[5] = { closed: true, open: '09:00', close: '21:00' };
  const friday = '2026-12-18';
  const thursday = '2026-12-17';
  const outside = '⚠️ الوقت المختار خارج أوقات دوام الصالون (09:00–21:00) — الحجز مسموح، لكن انتبه للتوقيت.';

  it.each([
    [thursday, '10:00', 30, null],
    [thursday, '08:55', 30, outside],
    [thursday, '21:00', 30, outside], // starts at closing time
    [thursday, '20:30', 30, null], // ends exactly at closing
    [thursday, '20:31', 30, outside],
    [friday, '10:00', 30, '⚠️ هذا اليوم مغلق بحسب أوقات دوام الصالون — الحجز يبقى ممكناً، لكن تأكّد من رغبتك به.'],
  ])('%s %s for %d minutes', (date, start, duration, expected) => {
    expect(bookingHoursWarning(week, date, start, duration)).toBe(expected);
  });
});

describe('lines', () => {
  it('toggles a service at the end or out', () => {
    expect(toggleLine(lines('cut'), 'beard')).toEqual(lines('cut', 'beard'));
    expect(toggleLine(lines('cut', 'beard'), 'cut')).toEqual(lines('beard'));
  });

  it('moves the old main barber and unassigned lines to the new main barber only', () => {
    const before = [
      { service_id: 'cut', barber_id: 'b1' },
      { service_id: 'beard' },
      { service_id: 'wash', barber_id: 'b3' },
    ];
    expect(moveLinesToMainBarber(before, 'b1', 'b2')).toEqual([
      { service_id: 'cut', barber_id: 'b2' },
      { service_id: 'beard', barber_id: 'b2' },
      { service_id: 'wash', barber_id: 'b3' },
    ]);
    expect(moveLinesToMainBarber(before, 'b1', null)).toEqual([
      { service_id: 'cut' },
      { service_id: 'beard' },
      { service_id: 'wash', barber_id: 'b3' },
    ]);
  });
});

it('sums open debts in pounds at their own rates', () => {
  const debts = [
    { customer_id: 'c1', status: 'open', amount: 1000, paid_amount: 250 },
    { customer_id: 'c1', status: 'open', amount: 10, paid_amount: 2.5, exchange_rate: 13000 },
    { customer_id: 'c1', status: 'paid', amount: 500, paid_amount: 500 },
    { customer_id: 'c2', status: 'open', amount: 700, paid_amount: 0 },
  ];
  expect(openDebtOf(debts, 'c1')).toBe(750 + 97500);
});

describe('editConflictText', () => {
  it('names the other visit, the new end and the barber break', () => {
    const answer = { ok: false, conflictWith: { customer_name: 'سامر', start_time: '11:00' }, break_minutes: 15 };
    expect(editConflictText(answer, '10:20', 40, 'أحمد')).toBe(
      'تعارض في المواعيد: موعد الزبون «سامر» يبدأ الساعة 11:00، بينما تنتهي نافذة موعدك بعد التعديل عند 11:00 ويُضاف إليها استراحة الحلاق (أحمد) المطلوبة 15 دقيقة قبل الموعد التالي. قدّم وقت الموعد أو انقص مدته أو اختر حلاقاً آخر.',
    );
    expect(editConflictText(answer, '10:20', 40, undefined)).toContain('استراحة الحلاق المطلوبة 15');
    expect(editConflictText({ ok: false }, '10:20', 40, 'أحمد')).toBe('تعارض في المواعيد! هذا الحلاق لديه حجز في هذا الوقت.');
  });
});
