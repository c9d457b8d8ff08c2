/* The latest stored exchange rate of a currency, as the store holds one row per currency. */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf } from '../store/rowReaders.ts';

/** Undefined when the currency has no stored rate. */
export function latestRateOf(exchangeRates: readonly Row[], code: string): number | undefined {
  const rate = numberOf(exchangeRates.find((row) => row.currency_code === code)?.rate);
  return rate > 0 ? rate : undefined;
}
