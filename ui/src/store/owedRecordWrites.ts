/*
 * What debts and payables share: both are kept in their own currency, with
 * `paid_amount` counting in that currency and never exceeding the amount; a
 * record is "paid" once it reaches it. A payment that is not a positive
 * finite amount at a positive finite rate is refused before anything is
 * written.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp } from './money.ts';
import { numberOf, pickGiven, rateOf, textOf } from './rowReaders.ts';

const isPositiveFinite = (value: number): boolean => Number.isFinite(value) && value > 0;

const statusFor = (paid: number, amount: number): string => (paid >= amount ? 'paid' : 'open');

/** A new debt or payable: nothing paid yet. */
export function newOwedRecord(fields: { amount: number; currency: string; exchange_rate: number }, userId: string | undefined): Row {
  return {
    id: newId(),
    amount_syp: amountInSyp(fields.amount, fields.currency, fields.exchange_rate),
    paid_amount: 0,
    exchange_diff_syp: 0,
    status: 'open',
    created_by: userId,
    created_at: nowIso(),
  };
}

/** The write of an edit: the given fields, the pounds recomputed and, once something was paid, the status. */
export function owedEdit(stored: Row, changes: Record<string, unknown>, editable: readonly string[]): { write: Row; amount: number; currency: string } {
  const amount = typeof changes.amount === 'number' ? changes.amount : numberOf(stored.amount);
  const paid = numberOf(stored.paid_amount);
  if (amount < paid) throw new Error('AMOUNT_BELOW_PAID');
  const currency = typeof changes.currency === 'string' ? changes.currency : textOf(stored.currency);
  const rate = typeof changes.exchange_rate === 'number' ? changes.exchange_rate : rateOf(stored.exchange_rate);
  const write: Row = { ...pickGiven(changes, editable), amount_syp: amountInSyp(amount, currency, rate) };
  if (paid > 0) write.status = statusFor(paid, amount);
  return { write, amount, currency };
}

/** A payment against a record's face amount: the excess over what is owed is dropped. */
export function owedPayment(stored: Row, amount: number): { paidAmount: number; part: number; face: number; status: string } {
  const face = numberOf(stored.amount, numberOf(stored.amount_syp));
  const before = numberOf(stored.paid_amount);
  const paidAmount = Math.min(face, before + amount);
  return { paidAmount, part: paidAmount - before, face, status: statusFor(paidAmount, face) };
}

export function assertPayment(amount: number, rate: number): void {
  if (!isPositiveFinite(amount) || !isPositiveFinite(rate)) throw new Error('INVALID_PAYMENT');
}
