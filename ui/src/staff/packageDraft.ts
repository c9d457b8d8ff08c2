/*
 * The package form's rate and checks. A package is booked in pounds, so a
 * foreign price needs a stored rate before it can be saved: without one it
 * would be priced at nothing.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { sypCurrency } from '../store/money.ts';
import { latestRateOf } from './rates.ts';

/** 1 for pounds, else the latest stored rate, 0 when there is none. */
export function packageRate(currency: string, exchangeRates: readonly Row[]): number {
  return currency === sypCurrency ? 1 : (latestRateOf(exchangeRates, currency) ?? 0);
}

/** The price and the duration as read from the form, null for text outside the field's range. */
export interface PackageFigures {
  readonly price: number | null;
  readonly duration: number | null;
}

/** The first reason the package cannot be saved yet, or null. */
export function packageProblem(name: string, serviceIds: readonly string[], currency: string, rate: number, figures: PackageFigures): string | null {
  if (name.trim() === '') return 'أدخل اسم الباقة';
  if (serviceIds.length === 0) return 'اختر خدمة واحدة على الأقل';
  if (currency !== sypCurrency && !(rate > 0)) {
    return `حدّد سعر صرف ${currency} في «الإعدادات ← العملات وأسعار الصرف» قبل حفظ الباقة بعملة أجنبية — وإلا ستُسعَّر خاطئةً بالليرة.`;
  }
  if (figures.price === null) return 'أدخل سعراً صحيحاً للباقة';
  if (figures.duration === null) return 'أدخل مدة صحيحة للباقة بالدقائق';
  return null;
}
