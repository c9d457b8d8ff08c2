import { describe, expect, it } from 'vitest';
import {
  checkoutErrorText,
  checkoutTotals,
  commissionPreview,
  debtHasRepaymentsText,
  latestRateOf,
  typedPayment,
  visitHasBarber,
  type CheckoutContext,
  type CheckoutFields,
} from './checkoutRules.ts';

const fields = (changes: Partial<CheckoutFields> = {}): CheckoutFields => ({
  discount: 0,
  currency: 'SYP',
  method: 'cash',
  amount: 0,
  creditAsked: 0,
  creditGrantAsked: 0,
  forgive: false,
  ...changes,
});
const context = (changes: Partial<CheckoutContext> = {}): CheckoutContext => ({
  subtotal: 1000,
  rate: 1,
  available: 0,
  holdsCredit: true,
  ...changes,
});

describe('checkoutTotals', () => {
  it.each<[string, Partial<CheckoutFields>, Partial<CheckoutContext>, Record<string, unknown>]>([
    ['amount left at 0 pays the whole due in cash', {}, {},
      { due: 1000, paid: 1000, overpaid: 0, tip: 0, shortfall: 0, recorded: 1000, paidRatio: 1,
        payments: [{ amount: 1000, currency: 'SYP', exchange_rate: 1, method: 'cash' }] }],
    ['the remainder in dollars is rounded up and the excess is a tip', { currency: 'USD' }, { rate: 130 },
      { dueInCurrency: 8, paid: 1040, overpaid: 40, tip: 40, recorded: 1040,
        payments: [{ amount: 8, currency: 'USD', exchange_rate: 130, method: 'cash' }] }],
    ['a typed foreign amount converts rounded', { currency: 'USD', amount: 0.07, method: 'card' }, { rate: 13000, subtotal: 800 },
      { paidNow: 910, paid: 910, tip: 110, payments: [{ amount: 0.07, currency: 'USD', exchange_rate: 13000, method: 'card' }] }],
    ['on account with 0 sends nothing: all of it is short', { method: 'credit' }, {},
      { paid: 0, shortfall: 1000, payments: [], forgive: false }],
    ['a short payment becomes a debt', { amount: 200 }, {},
      { shortfall: 800, recorded: 200, paidRatio: 0.2, forgive: false }],
    ['a short payment forgiven', { amount: 200, forgive: true }, {}, { shortfall: 800, forgive: true }],
    ['forgiving with nothing short sends no forgiveness', { forgive: true }, {}, { shortfall: 0, forgive: false }],
    ['an overpayment split into carried credit and tip', { amount: 1500, creditGrantAsked: 200 }, { available: 50 },
      { overpaid: 500, creditCarried: 200, tip: 300, recorded: 1300, creditLeft: 250, granted: 200 }],
    ['carried credit is clamped to the overpayment', { amount: 1100, creditGrantAsked: 900 }, {},
      { creditCarried: 100, tip: 0, granted: 100 }],
    ['the walk-in customer carries nothing: the whole overpayment is a tip', { amount: 1500, creditGrantAsked: 500 }, { holdsCredit: false },
      { creditCarried: 0, tip: 500, granted: 0, recorded: 1500 }],
    ['credit above the due covers it all and sends no payment', { creditAsked: 300 }, { subtotal: 300, available: 500 },
      { creditApplied: 300, rest: 0, payments: [], creditLeft: 200, applied: 300, paidRatio: 1 }],
    ['credit asked above the account is clamped', { creditAsked: 700 }, { available: 400 },
      { creditApplied: 400, rest: 600, payments: [{ amount: 600, currency: 'SYP', exchange_rate: 1, method: 'cash' }] }],
    ['a discount equal to the subtotal leaves nothing due', { discount: 1000 }, {},
      { due: 0, payments: [], paidRatio: 0, shortfall: 0, tip: 0 }],
    ['a foreign currency without a stored rate counts at 1', { currency: 'TRY', amount: 50 }, { subtotal: 100 },
      { paid: 50, shortfall: 50, payments: [{ amount: 50, currency: 'TRY', exchange_rate: 1, method: 'cash' }] }],
  ])('%s', (_, given, around, expected) => {
    const totals = checkoutTotals(fields(given), context(around));
    const { payments, forgive_remainder, credit_applied_syp, credit_granted_syp } = totals.input;
    const seen: Record<string, unknown> = {
      ...totals,
      payments,
      forgive: forgive_remainder,
      applied: credit_applied_syp,
      granted: credit_granted_syp,
    };
    for (const [key, value] of Object.entries(expected)) expect([key, seen[key]]).toEqual([key, value]);
  });
});

it('latestRateOf takes the stored rate, 1 for pounds or none', () => {
  const rates = [{ currency_code: 'USD', rate: 13000 }];
  expect([latestRateOf(rates, 'USD'), latestRateOf(rates, 'SYP'), latestRateOf(rates, 'EUR')]).toEqual([13000, 1, 1]);
});

it('commissionPreview follows the paid ratio per barber in store order', () => {
  const rows = [
    { barber_id: 'b2', price_at_time: 600, commission_rate: 50 },
    { barber_id: 'b1', price_at_time: 400, commission_rate: 25 },
    { barber_id: 'b1', price_at_time: 100, commission_rate: null },
  ];
  const barbers = [{ id: 'b1', name: 'أحمد' }, { id: 'b2', name: 'خالد' }, { id: 'b3', name: 'سامي' }];
  expect(commissionPreview(rows, barbers, 0.5)).toEqual([
    { barberId: 'b1', name: 'أحمد', amount: 50 },
    { barberId: 'b2', name: 'خالد', amount: 150 },
  ]);
  expect(commissionPreview(rows, barbers, 0)).toEqual([]);
});

it('visitHasBarber looks at the visit and every service row', () => {
  expect(visitHasBarber({ barber_id: null }, [{ barber_id: null }])).toBe(false);
  expect(visitHasBarber({ actual_barber_id: 'b1' }, [])).toBe(true);
  expect(visitHasBarber({}, [{ barber_id: '' }, { barber_id: 'b2' }])).toBe(true);
});

describe('typedPayment', () => {
  // A refused text must not pass for 0: an empty field pays the whole remainder.
  it.each<[string, number | null]>([
    ['', 0],
    ['  ', 0],
    ['0', 0],
    ['12.5', 12.5],
    ['١٥٠٠', 1500],
    ['1.5e306', null],
    ['-20', null],
    ['عشرة', null],
    ['9007199254740993', null],
  ])('%j reads as %s', (text, amount) => {
    expect(typedPayment(text)).toBe(amount);
  });
});

describe('checkoutErrorText', () => {
  it.each<[unknown, string]>([
    ['disk full', 'تعذّر تنفيذ العملية لخطأ غير متوقع: disk full'],
    [new Error('DEBT_HAS_REPAYMENTS'), debtHasRepaymentsText],
    [new Error('APPOINTMENT_NOT_LOADED'), 'تعذّر تنفيذ العملية لخطأ غير متوقع: APPOINTMENT_NOT_LOADED'],
  ])('%s', (error, text) => {
    expect(checkoutErrorText(error)).toBe(text);
  });

  it('names the amount of an overpay or stranded-credit refusal', () => {
    expect(checkoutErrorText(new Error('CORRECTION_WOULD_OVERPAY:2500'))).toBe(
      '⛔ التصحيح يجعل ما حصّلته فعلاً من الزبون أكبر من المستحق بعد التصحيح بمقدار ٢٬٥٠٠ ل.س. المال المحصَّل حقيقةٌ لا تُمحى — ارفع المبلغ المصحّح (أو قلّل الإعفاء/الخصم)، أو سجّل مبلغاً مستردّاً للزبون من الصندوق ثم صحّح.',
    );
    expect(checkoutErrorText(new Error('CREDIT_REVERSAL_WOULD_STRAND:300'))).toContain('بمقدار ٣٠٠ ل.س عمّا استُهلك');
    expect(checkoutErrorText(new Error('CREDIT_REVERSAL_WOULD_STRAND:'))).toContain('بمقدار ٠ ل.س');
  });
});
