/*
 * Which rate a new amount takes: the pound is 1, any other currency its
 * latest stored rate, or 1 while it has none. A foreign currency is any
 * but the base one; its rates are what the rate editor shows and sets.
 */
import { sypCurrency } from '../store/money.ts';
import { numberOf, storedTrue, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';

/** The latest stored rate of a currency (the store keeps one row per currency); undefined when none. */
export function latestRate(exchangeRates: readonly Row[], code: string): number | undefined {
  const row = exchangeRates.find((rate) => textOf(rate.currency_code) === code);
  const rate = numberOf(row?.rate);
  return rate > 0 ? rate : undefined;
}

export const badRateText = 'أدخل سعر صرف صحيحاً أكبر من صفر';

/** A currency whose rate is entered: any but the base currency. */
export const isForeignCurrency = (currency: Row): boolean => !storedTrue(currency.is_base);

/** The rate a currency stands at now, as the rate editor shows it; 0 while it has none. */
export const currentRate = (exchangeRates: readonly Row[], code: string): number => latestRate(exchangeRates, code) ?? 0;

export function rateForNewAmount(exchangeRates: readonly Row[], code: string): number {
  return code === sypCurrency ? 1 : (latestRate(exchangeRates, code) ?? 1);
}

/** The rate an edited record moves to when its currency changes; a currency without a rate keeps the current one. */
export function rateAfterCurrencyChange(exchangeRates: readonly Row[], code: string, current: number): number {
  return code === sypCurrency ? 1 : (latestRate(exchangeRates, code) ?? current);
}
