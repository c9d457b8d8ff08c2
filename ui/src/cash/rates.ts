/*
 * Which rate a new amount takes: the pound is 1, any other currency its
 * latest stored rate, or 1 while it has none.
 */
import { sypCurrency } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';

/** The latest stored rate of a currency (the store keeps one row per currency); undefined when none. */
export function latestRate(exchangeRates: readonly Row[], code: string): number | undefined {
  const row = exchangeRates.find((rate) => textOf(rate.currency_code) === code);
  const rate = numberOf(row?.rate);
  return rate > 0 ? rate : undefined;
}

export const badRateText = 'أدخل سعر صرف صحيحاً أكبر من صفر';

export function rateForNewAmount(exchangeRates: readonly Row[], code: string): number {
  return code === sypCurrency ? 1 : (latestRate(exchangeRates, code) ?? 1);
}

/** The rate an edited record moves to when its currency changes; a currency without a rate keeps the current one. */
export function rateAfterCurrencyChange(exchangeRates: readonly Row[], code: string, current: number): number {
  return code === sypCurrency ? 1 : (latestRate(exchangeRates, code) ?? current);
}
