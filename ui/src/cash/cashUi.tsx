/*
 * The small pieces the money screens share: labelled fields, the currency
 * select with its pound equivalent, figure cards, filter buttons, a
 * confirmation dialog, and the one busy guard that keeps a second click from
 * posting the same action twice.
 */
import { useCallback, useRef, useState, type ReactNode } from 'react';
import { Modal } from '../shell/Modal.tsx';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';

export const inputClass = 'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm focus:border-blue-500 focus:outline-none disabled:bg-gray-100';
export const primaryButton = 'rounded-lg bg-blue-600 px-4 py-2 text-sm font-bold text-white hover:bg-blue-700 disabled:opacity-50';
export const secondaryButton = 'rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:opacity-50';
export const dangerButton = 'rounded-lg bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700 disabled:opacity-50';
export const iconButton = 'rounded px-1.5 py-0.5 text-sm hover:bg-gray-100 disabled:opacity-50';

export const saveFailed = 'تعذّر الحفظ — حاول مجدداً';

export const errorText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** A typed number; empty or unreadable text counts as 0. */
export function numberFromInput(text: string): number {
  const value = Number(text);
  return Number.isFinite(value) ? value : 0;
}

/** A cash row's amount with its sign, as every list of cash rows shows it. */
export function signedRowAmount(row: Row): string {
  return `${row.direction === 'in' ? '+' : '−'}${formatMoneyWithOriginal(numberOf(row.amount_syp), numberOf(row.amount), textOf(row.currency))}`;
}

/** A rate in the ordinary number format of the window. */
export const formatRate = (rate: number): string => rate.toLocaleString();

/**
 * Runs one action at a time: while it runs `busy` is set and further calls
 * are dropped, also those of a second click that lands before the button
 * is redrawn as disabled. The flag clears however the action ends.
 */
export function useBusy(): [boolean, (action: () => Promise<void>) => Promise<void>] {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const run = useCallback(async (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await action();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return [busy, run];
}

/** A labelled field; `group` for one that holds several controls, which a label would not tell apart. */
export function Field(props: { readonly label: string; readonly children: ReactNode; readonly group?: boolean; readonly testId?: string }) {
  const { label, children, group = false, testId } = props;
  const Frame = group ? 'div' : 'label';
  return (
    <Frame className="block" data-testid={testId}>
      <span className="mb-1 block text-sm font-medium text-gray-700">{label}</span>
      {children}
    </Frame>
  );
}

/** The optional notes of a form. */
export function NotesField({ value, onChange }: { readonly value: string; readonly onChange: (text: string) => void }) {
  return (
    <Field label="ملاحظات">
      <input value={value} onChange={(event) => onChange(event.target.value)} placeholder="اختياري" className={inputClass} />
    </Field>
  );
}

export function ErrorLine({ text }: { readonly text: string }) {
  if (text === '') return null;
  return (
    <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700">
      {text}
    </p>
  );
}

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
      className={props.className ?? inputClass}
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

export function DialogButtons({ children }: { readonly children: ReactNode }) {
  return <div className="mt-4 flex flex-wrap justify-end gap-2">{children}</div>;
}

/** "إلغاء" and the save button of a form, both held while the save runs. */
export function SaveButtons(props: { readonly busy: boolean; readonly label: string; readonly onCancel: () => void; readonly onSave: () => void }) {
  return (
    <DialogButtons>
      <button type="button" className={secondaryButton} disabled={props.busy} onClick={props.onCancel}>
        إلغاء
      </button>
      <button type="button" className={primaryButton} disabled={props.busy} onClick={props.onSave}>
        {props.busy ? 'جارٍ الحفظ…' : props.label}
      </button>
    </DialogButtons>
  );
}

/**
 * A yes/no question whose "yes" runs an action and closes once it has ended.
 * A failure keeps the dialog open with its text, unless the caller handles it.
 */
export function ConfirmDialog(props: {
  readonly title: string;
  readonly children: ReactNode;
  readonly confirmLabel: string;
  readonly onConfirm: () => Promise<void>;
  readonly onClose: () => void;
}) {
  const [busy, run] = useBusy();
  const [error, setError] = useState('');
  const { onConfirm, onClose } = props;
  const confirm = () =>
    run(async () => {
      setError('');
      try {
        await onConfirm();
        onClose();
      } catch (e) {
        setError(errorText(e));
      }
    });
  return (
    <Modal title={props.title} onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm leading-relaxed text-gray-700">{props.children}</div>
      <ErrorLine text={error} />
      <DialogButtons>
        <button type="button" className={secondaryButton} disabled={busy} onClick={onClose}>
          إلغاء
        </button>
        <button type="button" className={dangerButton} disabled={busy} onClick={() => void confirm()}>
          {props.confirmLabel}
        </button>
      </DialogButtons>
    </Modal>
  );
}

/** A block of text with one button that closes it. */
export function MessageDialog({ title, text, onClose }: { readonly title: string; readonly text: string; readonly onClose: () => void }) {
  return (
    <Modal title={title} onClose={onClose}>
      <p className="text-sm leading-relaxed text-gray-700">{text}</p>
      <DialogButtons>
        <button type="button" className={primaryButton} onClick={onClose}>
          حسناً
        </button>
      </DialogButtons>
    </Modal>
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
