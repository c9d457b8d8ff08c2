import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { computeBarberPay, countPayMonths, countPayWeeks, payWeekStart, type BarberPayInput } from './barberPay.ts';

// Week and month counts must not move when a period crosses a clock change.
process.env.TZ = 'Europe/Berlin';

const barber: Row = { id: 'b1', name: 'سامر', commission_rate: 40, work_days: [0, 1, 2, 3, 4, 5], week_start_day: 6 };

const appointments: Row[] = [
  { id: 'a1', date: '2026-03-02', status: 'completed' },
  { id: 'a2', date: '2026-03-02', status: 'completed' },
  { id: 'a3', date: '2026-03-05', status: 'completed' },
  { id: 'a4', date: '2026-03-06', status: 'cancelled' },
  { id: 'a5', date: '2026-04-01', status: 'completed' },
];

const appointmentServices: Row[] = [
  { id: 's1', appointment_id: 'a1', barber_id: 'b1', price_at_time: 10_000, commission_amount: 4_000 },
  { id: 's2', appointment_id: 'a2', barber_id: 'b1', price_at_time: 5_000, commission_amount: 2_000 },
  { id: 's3', appointment_id: 'a3', barber_id: 'b1', price_at_time: 8_000, commission_amount: 3_200 },
  { id: 's4', appointment_id: 'a4', barber_id: 'b1', price_at_time: 9_999, commission_amount: 999 },
  { id: 's5', appointment_id: 'a5', barber_id: 'b1', price_at_time: 9_999, commission_amount: 999 },
  { id: 's6', appointment_id: 'a1', barber_id: 'b2', price_at_time: 7_000, commission_amount: 2_800 },
  { id: 's7', appointment_id: 'missing', barber_id: 'b1', price_at_time: 9_999, commission_amount: 999 },
];

// Two present days, one paid leave, two unpaid days in March; rows of April and of another barber count nowhere.
const attendance: Row[] = [
  { id: 't1', barber_id: 'b1', date: '2026-03-02', status: 'present' },
  { id: 't2', barber_id: 'b1', date: '2026-03-03', status: 'late' },
  { id: 't3', barber_id: 'b1', date: '2026-03-04', status: 'absent' },
  { id: 't4', barber_id: 'b1', date: '2026-03-05', status: 'leave_paid' },
  { id: 't5', barber_id: 'b1', date: '2026-03-06', status: 'leave_unpaid' },
  { id: 't6', barber_id: 'b1', date: '2026-04-02', status: 'absent' },
  { id: 't7', barber_id: 'b2', date: '2026-03-04', status: 'absent' },
];

const payAdjustments: Row[] = [
  { id: 'j1', barber_id: 'b1', date: '2026-03-10', kind: 'reward', amount: 1_000, reason: 'نشاط' },
  { id: 'j2', barber_id: 'b1', date: '2026-03-11', kind: 'reward', amount: 500, ref_type: 'debt' },
  { id: 'j3', barber_id: 'b1', date: '2026-03-12', kind: 'penalty', amount: 300 },
  { id: 'j4', barber_id: 'b1', date: '2026-04-01', kind: 'reward', amount: 9_999 },
  { id: 'j5', barber_id: 'b2', date: '2026-03-10', kind: 'penalty', amount: 9_999 },
];

// Open advances count whatever their date.
const advances: Row[] = [
  { id: 'v1', barber_id: 'b1', date: '2025-01-01', amount_syp: 5_000, remaining: 2_000 },
  { id: 'v2', barber_id: 'b1', date: '2026-03-03', amount_syp: 1_000, remaining: 0 },
  { id: 'v3', barber_id: 'b2', date: '2026-03-03', amount_syp: 5_000, remaining: 5_000 },
];

const march = (changes: Row, extra: Partial<BarberPayInput> = {}): BarberPayInput => ({
  barber: { ...barber, ...changes },
  from: '2026-03-01',
  to: '2026-03-31',
  appointmentServices,
  appointments,
  attendance,
  payAdjustments,
  advances,
  paidToBarber: 1_500,
  ...extra,
});

describe('computeBarberPay', () => {
  it('counts the completed services, adjustments, advances and payouts alike under every model', () => {
    const pay = computeBarberPay(march({}));
    expect(pay.completedServices.map((row) => row.id)).toEqual(['s1', 's2', 's3']);
    expect(pay).toMatchObject({
      completedCount: 3,
      totalRevenue: 23_000,
      commissionDues: 9_200,
      hasAttendance: true,
      presentDays: 2,
      paidLeaveDays: 1,
      unpaidDays: 2,
      hrRewards: 1_000,
      recoveredDeferred: 500,
      totalRewards: 1_500,
      totalPenalties: 300,
      remainingAdvances: 2_000,
      paidToBarber: 1_500,
    });
    expect(pay.barberAdvances.map((row) => row.id)).toEqual(['v1', 'v2']);
  });

  // Rewards 1,500, penalty 300 and open advances 2,000 move every net by -800; 1,500 is already paid.
  it.each<[string, Row, Partial<BarberPayInput>, Partial<ReturnType<typeof computeBarberPay>>]>([
    ['commission', { pay_model: 'commission' }, {}, { baseDues: 0, dues: 9_200, duesLabel: 'إجمالي العمولات', netDue: 8_400, outstandingDue: 6_900 }],
    ['empty model as commission', { pay_model: '' }, {}, { payModel: 'commission', baseDues: 0, netDue: 8_400 }],
    [
      'daily with attendance: present, late and paid leave',
      { pay_model: 'daily', fixed_wage: 3_000 },
      {},
      { wageDays: 3, baseDues: 9_000, dues: 18_200, duesLabel: 'الأجر اليومي + العمولات', netDue: 17_400, outstandingDue: 15_900 },
    ],
    [
      'daily without attendance: distinct dates of completed services',
      { pay_model: 'daily', fixed_wage: 3_000 },
      { attendance: [] },
      { hasAttendance: false, wageDays: 2, baseDues: 6_000 },
    ],
    [
      'weekly, Saturday weeks, two unpaid days at a sixth of the wage',
      { pay_model: 'weekly', fixed_wage: 20_000 },
      {},
      { wageWeeks: 5, weeklyDeduction: 6_667, baseDues: 93_333, dues: 102_533, duesLabel: 'الأجر الأسبوعي + العمولات' },
    ],
    [
      'weekly without work days divides by seven',
      { pay_model: 'weekly', fixed_wage: 7_000, work_days: [] },
      {},
      { weeklyDeduction: 2_000, baseDues: 33_000 },
    ],
    [
      'weekly without attendance deducts nothing',
      { pay_model: 'weekly', fixed_wage: 20_000 },
      { attendance: [] },
      { weeklyDeduction: 0, baseDues: 100_000 },
    ],
    [
      'weekly from Sunday',
      { pay_model: 'weekly', fixed_wage: 1_000, week_start_day: 0 },
      { attendance: [] },
      { wageWeeks: 5, baseDues: 5_000 },
    ],
    [
      'monthly, unpaid days at a thirtieth',
      { pay_model: 'monthly', fixed_wage: 90_000 },
      {},
      { wageMonths: 1, monthlyDeduction: 6_000, baseDues: 84_000, dues: 93_200, netDue: 92_400 },
    ],
    [
      'monthly without commission',
      { pay_model: 'monthly', fixed_wage: 90_000 },
      { appointmentServices: [], attendance: [] },
      { baseDues: 90_000, commissionDues: 0, duesLabel: 'الأجر الشهري المستحق' },
    ],
    [
      'unknown model earns commission only, under the monthly caption',
      { pay_model: 'hourly', fixed_wage: 90_000 },
      {},
      { baseDues: 0, wageMonths: 0, dues: 9_200, duesLabel: 'الأجر الشهري + العمولات' },
    ],
  ])('%s', (_name, changes, extra, expected) => {
    expect(computeBarberPay(march(changes, extra))).toMatchObject(expected);
  });

  it('gives a commission barber without services and payouts nothing', () => {
    const empty = { appointmentServices: [], appointments: [], attendance: [], payAdjustments: [], advances: [] };
    expect(computeBarberPay({ barber, from: '2026-03-01', to: '2026-03-31', ...empty })).toMatchObject({
      dues: 0,
      duesLabel: 'إجمالي العمولات',
      paidToBarber: 0,
      netDue: 0,
      outstandingDue: 0,
    });
  });

  it('pays a wage barber every week since 2000 for the whole-time period', () => {
    const pay = computeBarberPay(
      march({ pay_model: 'weekly', fixed_wage: 100 }, { from: '2000-01-01', to: '2026-12-16', attendance: [] }),
    );
    expect(pay.wageWeeks).toBe(1_407);
    expect(pay.baseDues).toBe(140_700);
  });

  it('pays no wage for an inverted period', () => {
    for (const pay_model of ['daily', 'weekly', 'monthly']) {
      const pay = computeBarberPay(march({ pay_model, fixed_wage: 1_000 }, { from: '2026-03-20', to: '2026-03-05' }));
      expect(pay.baseDues, pay_model).toBe(0);
    }
  });
});

describe('pay weeks and months', () => {
  it('runs in a zone with daylight saving', () => {
    expect(new Date(2026, 0, 15).getTimezoneOffset()).not.toBe(new Date(2026, 6, 15).getTimezoneOffset());
  });

  it.each([
    ['2026-12-01', 6, '2026-11-28'],
    ['2026-11-28', 6, '2026-11-28'],
    ['2026-03-31', 0, '2026-03-29'],
    ['2026-10-26', 1, '2026-10-26'],
    ['2026-10-27', 1, '2026-10-26'],
  ])('the week of %s starting on day %i begins %s', (date, day, expected) => {
    expect(payWeekStart(date, day)).toBe(expected);
  });

  it.each([
    ['2026-12-01', '2026-12-31', 6, 5],
    ['2026-12-04', '2026-12-05', 6, 2],
    ['2026-12-05', '2026-12-05', 6, 1],
    ['2026-12-06', '2026-12-05', 6, 0],
    // Spring and autumn clock changes inside the period.
    ['2026-03-28', '2026-04-03', 0, 2],
    ['2026-03-22', '2026-04-04', 0, 2],
    ['2026-10-20', '2026-11-10', 6, 4],
    ['2000-01-01', '2026-12-16', 6, 1_407],
  ])('%s to %s with weeks from day %i counts %i weeks', (from, to, day, expected) => {
    expect(countPayWeeks(from, to, day)).toBe(expected);
  });

  it.each([
    ['2026-11-15', '2026-12-01', 2],
    ['2026-03-01', '2026-03-31', 1],
    ['2026-10-01', '2026-11-30', 2],
    ['2025-12-31', '2026-01-01', 2],
    ['2000-01-01', '2026-12-16', 324],
    ['2026-12-20', '2026-12-05', 0],
    ['2027-01-05', '2026-12-31', 0],
  ])('%s to %s counts %i months', (from, to, expected) => {
    expect(countPayMonths(from, to)).toBe(expected);
  });
});
