/*
 * The pieces of the money screens' own: the currency select with its pound
 * equivalent, figure cards, filter buttons, signed amounts and the page frame.
 */
import type { ReactNode } from 'react';
import { fieldClass } from '../shell/kit/fields.tsx';
import { amountRange, readNumberIn, type NumberRange } from '../shell/typedNumbers.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';

export const saveFailed = 'تعذّر الحفظ — حاول مجدداً';

/** A typed amount (or, with `rateRange`, a rate); empty, unreadable or out-of-range text counts as 0. */
export function numberFromInput(text: string, range: NumberRange = amountRange): number {
  return readNumberIn(text, range) ?? 0;
}

/** A cash row's amount with its sign, as every list of cash rows shows it. */
export function signedRowAmount(row: Row): string {
  return `${row.direction === 'in' ? '+' : '−'}${formatMoneyWithOriginal(numberOf(row.amount_syp), numberOf(row.amount), textOf(row.currency))}`;
}

/** A rate in the ordinary number format of the window. */
export const formatRate = (rate: number): string => rate.toLocaleString();

export function CurrencySelect(props: {
  readonly value: string;
  readonly onChange: (code: string) => void;
  readonly disabled?: boolean;
  readonly className?: string;
}) {
  const currencies = useAppStore((s) => s.currencies);
  return (
    <select
      value={props.value}
      disabled={props.disabled}
      onChange={(event) => props.onChange(event.target.value)}
      className={props.className ?? fieldClass}
    >
      {currencies.map((currency) => (
        <option key={textOf(currency.code)} value={textOf(currency.code)}>
          {textOf(currency.name) || textOf(currency.code)}
        </option>
      ))}
    </select>
  );
}

/** "= <pounds> (سعر الصرف: <rate>)" under a foreign amount; nothing for pounds. */
export function SypEquivalent({ amount, currency, rate }: { readonly amount: number; readonly currency: string; readonly rate: number }) {
  if (currency === sypCurrency) return null;
  return (
    <p className="text-xs text-gray-600" data-testid="syp-equivalent">
      = {formatMoney(amountInSyp(amount, currency, rate))} (سعر الصرف: {formatRate(rate)})
    </p>
  );
}

const cardTones = {
  green: 'border-green-200 bg-green-50 text-green-700',
  red: 'border-red-200 bg-red-50 text-red-700',
  blue: 'border-blue-200 bg-blue-50 text-blue-700',
  slate: 'border-slate-200 bg-white text-slate-800',
} as const;

export function FigureCard(props: { readonly label: string; readonly value: string; readonly tone: keyof typeof cardTones; readonly testId?: string }) {
  return (
    <div className={`rounded-xl border p-4 ${cardTones[props.tone]}`} data-testid={props.testId}>
      <p className="text-sm text-gray-600">{props.label}</p>
      <p className="mt-1 text-xl font-bold" dir="auto">
        {props.value}
      </p>
    </div>
  );
}

export function FilterButtons<Key extends string>(props: {
  readonly options: ReadonlyArray<{ readonly key: Key; readonly label: string }>;
  readonly value: Key;
  readonly onChange: (key: Key) => void;
}) {
  return (
    <div className="mb-4 flex flex-wrap gap-2" role="group">
      {props.options.map((option) => (
        <button
          key={option.key}
          type="button"
          aria-pressed={option.key === props.value}
          onClick={() => props.onChange(option.key)}
          className={`rounded-full px-3 py-1 text-sm ${option.key === props.value ? 'bg-blue-600 text-white' : 'bg-white text-gray-700 hover:bg-gray-100 border border-gray-200'}`}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

/** The page frame of the money screens: the page id for tests and the right-to-left padding. */
export function MoneyPage({ page, children }: { readonly page: string; readonly children: ReactNode }) {
  return (
    <section className="space-y-4 p-6" data-page={page}>
      {children}
    </section>
  );
}
