/*
 * Money as it shows on screen: the "ar-SY" number format (Arabic-Indic
 * digits, Arabic thousands and decimal separators), then a space and the
 * currency's sign. Pounds show whole; other currencies up to two decimals.
 */
import { sypCurrency } from '../store/money.ts';

const currencySigns: Readonly<Record<string, string>> = { SYP: 'ل.س', USD: '$', TRY: '₺' };

// Intl rounds half away from zero; one formatter per fraction width, made once.
const formatter = (maximumFractionDigits: number): Intl.NumberFormat =>
  new Intl.NumberFormat('ar-SY', {
    numberingSystem: 'arab',
    minimumFractionDigits: 0,
    maximumFractionDigits,
  });

const wholeFormat = formatter(0);
const fractionFormat = formatter(2);

export function formatMoney(amount: number, currency: string = sypCurrency): string {
  const number = (currency === sypCurrency ? wholeFormat : fractionFormat).format(amount);
  return `${number} ${currencySigns[currency] ?? currency}`;
}

/** The pound amount, and in parentheses the amount in the currency it was taken in. */
export function formatMoneyWithOriginal(amountSyp: number, originalAmount?: number | null, currency?: string | null): string {
  const pounds = formatMoney(amountSyp);
  if (currency === undefined || currency === null || currency === sypCurrency) return pounds;
  if (originalAmount === undefined || originalAmount === null) return pounds;
  return `${pounds} (${formatMoney(originalAmount, currency)})`;
}
