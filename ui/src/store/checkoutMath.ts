/*
 * The arithmetic of a checkout, apart from any storage: what is due, what the
 * payments and the customer's credit cover, and how the difference splits
 * into carried credit, tip, forgiveness and debt. Commissions follow the paid
 * ratio, so a tip raises them and a debt lowers them until it is repaid.
 * Each payment line counts at its own rate, rounded per line.
 */
import type { Row } from '../storage/storageAdapter.ts';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import { clampCreditApplied, positiveRounded } from './credit.ts';
import { parseJsonArray } from './lists.ts';
import { roundHalfUp } from './money.ts';
import { numberOf } from './rowReaders.ts';

/** A payment line in pounds: every line is rounded, pounds included. */
export const paymentSyp = (line: Pick<CheckoutPaymentLine, 'amount' | 'exchange_rate'>): number =>
  roundHalfUp(line.amount * line.exchange_rate);

export const sumPaymentsSyp = (lines: readonly Pick<CheckoutPaymentLine, 'amount' | 'exchange_rate'>[]): number =>
  lines.reduce((sum, line) => sum + paymentSyp(line), 0);

/** A service row's commission at `rate` percent, scaled by the share of the visit that was paid. */
export const commissionOf = (price: number, rate: number, paidRatio = 1): number =>
  roundHalfUp(((price * rate) / 100) * paidRatio);

export interface CheckoutTerms {
  readonly subtotal: number;
  readonly discount: number;
  readonly payments: readonly CheckoutPaymentLine[];
  /** The customer's balance from other visits; 0 for a customer who holds no account. */
  readonly availableCredit: number;
  readonly creditAsked?: number | undefined;
  readonly carryAsked?: number | undefined;
  readonly forgive?: boolean | undefined;
  /** False for the walk-in customer and a visit without one: any overpayment is a tip. */
  readonly holdsCredit: boolean;
}

export interface CheckoutFigures {
  readonly due: number;
  /** What the payment lines brought, tip included, credit excluded. */
  readonly paid: number;
  /** The part of `paid` that went into the drawer. */
  readonly cash: number;
  readonly creditApplied: number;
  readonly creditCarried: number;
  readonly tip: number;
  /** What the visit counts as paid: payments and credit used, without the credit carried on. */
  readonly recordedPaid: number;
  readonly forgiven: number;
  readonly debt: number;
  /** recordedPaid / due; above 1 with a tip, 0 when nothing is due. */
  readonly paidRatio: number;
}

export function checkoutFigures(terms: CheckoutTerms): CheckoutFigures {
  const due = Math.max(terms.subtotal - terms.discount, 0);
  const paid = sumPaymentsSyp(terms.payments);
  const cash = sumPaymentsSyp(terms.payments.filter((line) => line.method === 'cash'));
  const creditApplied = clampCreditApplied(terms.creditAsked, terms.holdsCredit ? terms.availableCredit : 0, due);
  const covered = paid + creditApplied;
  const overpaid = Math.max(covered - due, 0);
  const creditCarried = terms.holdsCredit ? Math.min(positiveRounded(terms.carryAsked), overpaid) : 0;
  const shortfall = Math.max(due - covered, 0);
  const forgiven = shortfall > 0 && terms.forgive === true ? shortfall : 0;
  const recordedPaid = covered - creditCarried;
  return {
    due,
    paid,
    cash,
    creditApplied,
    creditCarried,
    tip: overpaid - creditCarried,
    recordedPaid,
    forgiven,
    debt: shortfall - forgiven,
    paidRatio: due > 0 ? recordedPaid / due : 0,
  };
}

/** The details of the checkout's activity entry: the parts that are above 0, in a fixed order. */
export function checkoutActivityParts(figures: CheckoutFigures): string[] {
  const optional: [string, number][] = [
    ['من الرصيد', figures.creditApplied],
    ['إكرامية', figures.tip],
    ['رصيد مُرحَّل', figures.creditCarried],
    ['إعفاء', figures.forgiven],
    ['دين', figures.debt],
  ];
  return [`مقبوض ${figures.paid}`, ...optional.filter(([, value]) => value > 0).map(([label, value]) => `${label} ${value}`)];
}

export interface ServiceRowTerms {
  readonly barber_id?: unknown;
  readonly price_at_time: number;
  readonly commission_rate: number;
}

export interface BarberShare {
  readonly barber_id: string;
  readonly amount: number;
}

/**
 * What each barber is still owed of a debt: his commission on the unpaid
 * part, paid out as the customer repays. One entry per barber, in the order
 * the rows first name him.
 */
export function debtBarberShares(rows: readonly ServiceRowTerms[], debt: number, due: number): BarberShare[] {
  const shares = new Map<string, number>();
  if (!(due > 0)) return [];
  for (const row of rows) {
    if (typeof row.barber_id !== 'string' || row.barber_id === '') continue;
    const amount = commissionOf(row.price_at_time, row.commission_rate, debt / due);
    if (amount > 0) shares.set(row.barber_id, (shares.get(row.barber_id) ?? 0) + amount);
  }
  return [...shares].map(([barber_id, amount]) => ({ barber_id, amount }));
}

/** The shares a stored debt holds back (`barber_shares`, as a list or its JSON text); an entry naming no barber counts for none. */
export function barberSharesOf(debt: Row): BarberShare[] {
  return parseJsonArray(debt.barber_shares).flatMap((entry) => {
    if (entry === null || typeof entry !== 'object') return [];
    const share = entry as Record<string, unknown>;
    return typeof share.barber_id === 'string' ? [{ barber_id: share.barber_id, amount: numberOf(share.amount) }] : [];
  });
}

export interface CorrectionDebt {
  readonly due: number;
  readonly paid: number;
  /** The debt the corrected checkout leaves, before credit is clamped to the account. */
  readonly debt: number;
}

/** The debt a correction will leave, which the repayments already made must not exceed. */
export function correctionDebt(
  subtotal: number,
  discount: number,
  payments: readonly CheckoutPaymentLine[],
  creditAsked: number | undefined,
  forgive: boolean | undefined,
): CorrectionDebt {
  const due = Math.max(subtotal - discount, 0);
  const paid = sumPaymentsSyp(payments);
  const shortfall = Math.max(due - (paid + positiveRounded(creditAsked)), 0);
  return { due, paid, debt: forgive === true ? 0 : shortfall };
}
