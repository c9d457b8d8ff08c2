/*
 * The building blocks the staff screens share: field and button classes, a
 * labelled field, the empty-list notice, and the busy flag of an action that
 * is awaited (cleared whatever the action's outcome).
 */
import { useCallback, useState, type ReactNode } from 'react';
import { Modal } from '../shell/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';

export const fieldClass =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:border-blue-500 focus:outline-none';
export const primaryButton =
  'rounded-lg bg-blue-600 px-4 py-2 text-sm font-bold text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50';
export const secondaryButton =
  'rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-50';
export const dangerButton =
  'rounded-lg bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50';
export const smallButton = 'rounded-lg border border-slate-300 bg-white px-3 py-1 text-xs hover:bg-slate-100';
export const cardClass = 'rounded-xl border border-slate-200 bg-white p-4 shadow-sm';

export function choiceClass(chosen: boolean): string {
  return `rounded-lg border px-3 py-2 text-sm ${
    chosen ? 'border-blue-600 bg-blue-600 font-bold text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'
  }`;
}

export function Field({ label, children, className = '' }: { label: string; children: ReactNode; className?: string }) {
  return (
    <label className={`block ${className}`}>
      <span className="mb-1 block text-sm font-bold text-slate-700">{label}</span>
      {children}
    </label>
  );
}

export function EmptyState({ icon, text }: { icon: string; text: string }) {
  return (
    <div className="py-12 text-center text-slate-500" data-testid="empty-state">
      <div className="mb-2 text-4xl">{icon}</div>
      <p>{text}</p>
    </div>
  );
}

/**
 * Runs an awaited action with a busy flag. The flag drops however the action
 * ends; a failure is swallowed after `onError`, since the caller keeps its
 * dialog open with the values typed.
 */
export function useBusy(): [boolean, (action: () => Promise<void>, onError?: (error: unknown) => void) => Promise<boolean>] {
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (action: () => Promise<void>, onError?: (error: unknown) => void): Promise<boolean> => {
    setBusy(true);
    try {
      await action();
      return true;
    } catch (error) {
      onError?.(error);
      return false;
    } finally {
      setBusy(false);
    }
  }, []);
  return [busy, run];
}

export function DialogButtons({
  label,
  onConfirm,
  onCancel,
  disabled = false,
  danger = false,
}: {
  label: string;
  onConfirm: () => void;
  onCancel: () => void;
  disabled?: boolean;
  danger?: boolean;
}) {
  return (
    <div className="mt-5 flex gap-2">
      <button type="button" onClick={onConfirm} disabled={disabled} className={`flex-1 ${danger ? dangerButton : primaryButton}`}>
        {label}
      </button>
      <button type="button" onClick={onCancel} className={secondaryButton}>
        إلغاء
      </button>
    </div>
  );
}

/** A question in a dialog of our own; closes once its action has finished. */
export function ConfirmDialog({
  title,
  text,
  label,
  danger = false,
  action,
  onClose,
}: {
  title: string;
  text: string;
  label: string;
  danger?: boolean;
  action: () => Promise<void>;
  onClose: () => void;
}) {
  const [busy, run] = useBusy();
  const confirm = async () => {
    if (await run(action)) onClose();
  };
  return (
    <Modal title={title} onClose={onClose}>
      <p className="text-sm leading-relaxed">{text}</p>
      <DialogButtons label={label} danger={danger} onConfirm={() => void confirm()} onCancel={onClose} disabled={busy} />
    </Modal>
  );
}

/** "العملة": the given currencies, else the store's, by name. */
export function CurrencyField({ value, onChange, currencies: given }: {
  value: string;
  onChange: (code: string) => void;
  currencies?: readonly Row[];
}) {
  const held = useAppStore((s) => s.currencies);
  const currencies = given ?? held;
  return (
    <Field label="العملة">
      <select className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
        {currencies.map((row) => (
          <option key={textOf(row.code)} value={textOf(row.code)}>{textOf(row.name)}</option>
        ))}
      </select>
    </Field>
  );
}
