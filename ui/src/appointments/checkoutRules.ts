/*
 * The checkout dialog's figures and texts apart from its screen. The figures
 * come from the very payment line the dialog will send, run through the
 * store's own checkout arithmetic, so that what the dialog shows is what the
 * store then writes, to the pound: paying a remainder in a foreign currency
 * rounds the units up, and the few pounds over show as the tip they become.
 */
import { formatMoney } from '../shell/formatMoney.ts';
import { amountRange, readNumberIn } from '../shell/typedNumbers.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { checkoutFigures, commissionOf } from '../store/checkoutMath.ts';
import { clampCreditApplied } from '../store/credit.ts';
import { roundHalfUp, sypCurrency } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { PaymentMethod } from '../store/vocabulary.ts';
import type { CheckoutInput, CheckoutPaymentLine } from '../store/appointmentRequests.ts';
import { failureText } from '../shell/kit/errorText.ts';

export interface CheckoutFields {
  /** Pounds, already within 0 and the subtotal. */
  readonly discount: number;
  readonly currency: string;
  readonly method: PaymentMethod;
  /** In `currency`; 0 pays the whole remainder (or, on account, nothing). */
  readonly amount: number;
  readonly creditAsked: number;
  readonly creditGrantAsked: number;
  readonly forgive: boolean;
}

export interface CheckoutContext {
  readonly subtotal: number;
  /** 1 for pounds, else the currency's latest rate (1 when it has none). */
  readonly rate: number;
  /** The customer's carried credit, this visit's own left out. */
  readonly available: number;
  /** False for the walk-in customer and a visit without one: an overpayment is all tip. */
  readonly holdsCredit: boolean;
}

export interface CheckoutTotals {
  readonly subtotal: number;
  readonly due: number;
  readonly rate: number;
  readonly dueInCurrency: number;
  readonly creditApplied: number;
  /** Still to pay after the credit. */
  readonly rest: number;
  /** The typed amount in pounds. */
  readonly paidNow: number;
  /** Payments and credit used together. */
  readonly paid: number;
  readonly overpaid: number;
  readonly creditCarried: number;
  readonly tip: number;
  readonly shortfall: number;
  /** What the visit is stored as paid. */
  readonly recorded: number;
  readonly paidRatio: number;
  /** The customer's credit after this visit. */
  readonly creditLeft: number;
  /** Exactly what is handed to the store. */
  readonly input: Omit<CheckoutInput, 'appointment_id'>;
}

/** The amount paid now as typed: 0 for an empty field (the whole remainder, or on account nothing), null for text that is no amount. */
export const typedPayment = (text: string): number | null => readNumberIn(text, amountRange, 0);

/** Said instead of confirming while the amount paid is no amount: it would otherwise count as 0, the whole remainder. */
export const unreadPaymentText = 'المبلغ المدفوع الآن غير مقروء — أدخل مبلغاً صحيحاً أو اتركه 0';

/** The latest stored rate of a currency, 1 for pounds or a currency without one. */
export function latestRateOf(exchangeRates: readonly Row[], currency: string): number {
  if (currency === sypCurrency) return 1;
  const rate = exchangeRates.find((row) => row.currency_code === currency)?.rate;
  return typeof rate === 'number' && Number.isFinite(rate) && rate > 0 ? rate : 1;
}

/** A pounds amount in whole units of the currency, rounded up so that it is covered. */
const unitsCovering = (pounds: number, currency: string, rate: number): number =>
  currency === sypCurrency ? pounds : Math.ceil(pounds / rate);

export function checkoutTotals(fields: CheckoutFields, context: CheckoutContext): CheckoutTotals {
  const { subtotal, rate, available } = context;
  const due = Math.max(subtotal - fields.discount, 0);
  const creditApplied = clampCreditApplied(fields.creditAsked, available, due);
  const rest = Math.max(0, due - creditApplied);
  const typed = Math.max(0, fields.amount);
  const sent = fields.method === 'credit' || typed > 0 ? typed : unitsCovering(rest, fields.currency, rate);
  const payments: CheckoutPaymentLine[] =
    sent > 0 ? [{ amount: sent, currency: fields.currency, exchange_rate: rate, method: fields.method }] : [];
  const figures = checkoutFigures({
    subtotal,
    discount: fields.discount,
    payments,
    availableCredit: available,
    creditAsked: fields.creditAsked,
    carryAsked: fields.creditGrantAsked,
    forgive: fields.forgive,
    holdsCredit: context.holdsCredit,
  });
  const paid = figures.paid + figures.creditApplied;
  const shortfall = Math.max(0, due - paid);
  return {
    subtotal,
    due,
    rate,
    dueInCurrency: unitsCovering(due, fields.currency, rate),
    creditApplied: figures.creditApplied,
    rest,
    paidNow: roundHalfUp(typed * rate),
    paid,
    overpaid: Math.max(0, paid - due),
    creditCarried: figures.creditCarried,
    tip: figures.tip,
    shortfall,
    recorded: figures.recordedPaid,
    paidRatio: figures.paidRatio,
    creditLeft: Math.max(0, available + figures.creditCarried - figures.creditApplied),
    input: {
      discount: fields.discount,
      payments,
      forgive_remainder: fields.forgive && shortfall > 0,
      credit_applied_syp: figures.creditApplied,
      credit_granted_syp: figures.creditCarried,
    },
  };
}

/** Each barber's commission at the paid ratio, in store order; barbers with nothing are left out. */
export function commissionPreview(
  serviceRows: readonly Row[],
  barbers: readonly Row[],
  paidRatio: number,
): { readonly barberId: string; readonly name: string; readonly amount: number }[] {
  return barbers
    .map((barber) => ({
      barberId: String(barber.id),
      name: textOf(barber.name),
      amount: serviceRows
        .filter((row) => row.barber_id === barber.id)
        .reduce((sum, row) => sum + commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate), paidRatio), 0),
    }))
    .filter((entry) => entry.amount !== 0);
}

/** Whether anybody is credited with the visit's work. */
export function visitHasBarber(appointment: Row, serviceRows: readonly Row[]): boolean {
  const named = (value: unknown): boolean => typeof value === 'string' && value !== '';
  return named(appointment.barber_id) || named(appointment.actual_barber_id) || serviceRows.some((row) => named(row.barber_id));
}

/** What the visit's debts have already been repaid, in pounds. */
export const debtRepaidOf = (debts: readonly Row[], appointmentId: unknown): number =>
  debts
    .filter((debt) => debt.appointment_id === appointmentId && numberOf(debt.paid_amount) > 0)
    .reduce((sum, debt) => sum + numberOf(debt.paid_amount), 0);

export const debtHasRepaymentsText =
  'دين هذا الموعد سُدد جزء منه، وحصص الحلاقين دخلت الكشوف فعلاً — لا يمكن التصحيح أو التراجع هنا. راجع سجل العمليات لتفاصيل السداد.';

const unexpectedPrefix = 'تعذّر تنفيذ العملية لخطأ غير متوقع: ';

/** The number after a refusal code's first ":", 0 when there is none. */
export function amountOf(message: string): number {
  const colon = message.indexOf(':');
  const amount = colon < 0 ? NaN : Number(message.slice(colon + 1));
  return Number.isFinite(amount) ? amount : 0;
}

/** The store's refusals of a checkout or correction in the dialog's words. */
export function checkoutErrorText(error: unknown): string {
  if (!(error instanceof Error)) return failureText(unexpectedPrefix, String(error));
  const { message } = error;
  if (message === 'DEBT_HAS_REPAYMENTS') return debtHasRepaymentsText;
  if (message.startsWith('CORRECTION_WOULD_OVERPAY:')) {
    return (
      `⛔ التصحيح يجعل ما حصّلته فعلاً من الزبون أكبر من المستحق بعد التصحيح بمقدار ${formatMoney(amountOf(message))}. ` +
      'المال المحصَّل حقيقةٌ لا تُمحى — ارفع المبلغ المصحّح (أو قلّل الإعفاء/الخصم)، أو سجّل مبلغاً مستردّاً للزبون من الصندوق ثم صحّح.'
    );
  }
  if (message.startsWith('CREDIT_REVERSAL_WOULD_STRAND:')) {
    return (
      `⛔ لهذا الزبون زيارة لاحقة استهلكت من رصيده الدائن، وتعديل/تراجع هذا الموعد يُنقص الرصيد بمقدار ${formatMoney(amountOf(message))} ` +
      'عمّا استُهلك فعلاً فيُيتّم تلك الزيارة (إيرادٌ بلا مصدر تمويل). الرصيد يُصرف بالأحدث فالأقدم: تراجَع/صحّح الزيارة الأحدث (المُستهلِكة) أولاً، ثم عد لهذا الموعد.'
    );
  }
  return failureText(unexpectedPrefix, message);
}
