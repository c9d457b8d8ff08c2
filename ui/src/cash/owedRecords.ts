/*
 * Amounts of a customer debt or a supplier payable. Both keep their own
 * currency and the rate fixed when they were recorded; the pound figures
 * are taken at that recorded rate. Older rows carry only `amount_syp`.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { roundHalfUp, sypCurrency } from '../store/money.ts';
import { numberOf } from '../store/rowReaders.ts';

export function recordCurrency(record: Row): string {
  return typeof record.currency === 'string' && record.currency !== '' ? record.currency : sypCurrency;
}

export function recordRate(record: Row): number {
  const rate = numberOf(record.exchange_rate);
  return rate === 0 ? 1 : rate;
}

/** The full amount in the record's own currency. */
export function recordAmount(record: Row): number {
  return numberOf(record.amount ?? record.amount_syp);
}

export function unpaidAmount(record: Row): number {
  return recordAmount(record) - numberOf(record.paid_amount);
}

export function unpaidAmountSyp(record: Row): number {
  return roundHalfUp(unpaidAmount(record) * recordRate(record));
}

/** What was paid, in pounds at the recorded rate. */
export function paidAmountSyp(record: Row): number {
  return roundHalfUp(numberOf(record.paid_amount) * recordRate(record));
}

export const isOpenRecord = (record: Row): boolean => record.status === 'open';

/** What is still owed on the open records of a set, in pounds. */
export function openSumSyp(records: readonly Row[]): number {
  return records.filter(isOpenRecord).reduce((sum, record) => sum + unpaidAmountSyp(record), 0);
}
