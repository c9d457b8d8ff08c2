/* Small pieces the customer dialogs share: chips, the done view, the preview step's buttons and the select-all box. */
import type { ReactNode } from 'react';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { CancelButton } from '../shell/kit/dialogs.tsx';
import { Hint } from '../shell/Hint.tsx';
import type { SelectAllState } from './customerList.ts';

export function Chip({ children, tone = 'slate' }: { readonly children: ReactNode; readonly tone?: 'slate' | 'green' | 'amber' | 'blue' }) {
  const tones = {
    slate: 'bg-slate-100 text-slate-700',
    green: 'bg-green-100 text-green-800',
    amber: 'bg-amber-100 text-amber-800',
    blue: 'bg-blue-100 text-blue-800',
  } as const;
  return <span className={`rounded-full px-3 py-1 text-xs font-bold ${tones[tone]}`}>{children}</span>;
}

export function DoneView({ children, hint, onClose }: { readonly children: ReactNode; readonly hint: string; readonly onClose: () => void }) {
  return (
    <div data-testid="dialog-done" className="space-y-3 text-center">
      <div className="text-5xl">✅</div>
      {children}
      <div className="text-right">
        <Hint>{hint}</Hint>
      </div>
      <button type="button" onClick={onClose} className={primaryButton}>
        إغلاق
      </button>
    </div>
  );
}

export interface PreviewButtonsProps {
  readonly confirmLabel: string;
  readonly busyLabel: string;
  readonly busy: boolean;
  readonly canConfirm: boolean;
  readonly onConfirm: () => void;
  readonly onBack: () => void;
  readonly onClose: () => void;
}

/** Confirm, back to the source step, and cancel: the foot of a preview step. */
export function PreviewButtons({ confirmLabel, busyLabel, busy, canConfirm, onConfirm, onBack, onClose }: PreviewButtonsProps) {
  return (
    <div className="flex flex-wrap gap-2">
      <button type="button" disabled={busy || !canConfirm} onClick={onConfirm} className={primaryButton}>
        {busy ? busyLabel : confirmLabel}
      </button>
      <button type="button" disabled={busy} onClick={onBack} className={secondaryButton}>
        → رجوع
      </button>
      <CancelButton onClose={onClose} />
    </div>
  );
}

export function DuplicatesSkipped({ count }: { readonly count: number }) {
  if (count === 0) return null;
  return <p className="text-sm text-slate-600">وتجاوزنا {count} اسماً مكرراً كان موجوداً من قبل.</p>;
}

/** The sticky head of a list with choices: checked when all are chosen, mixed when some are. */
export function SelectAllBox({ state, onToggle, children }: { readonly state: SelectAllState; readonly onToggle: () => void; readonly children: ReactNode }) {
  return (
    <label className="sticky top-0 flex items-center gap-2 border-b border-slate-200 bg-slate-100 px-3 py-2 text-sm font-bold">
      <input
        type="checkbox"
        checked={state === 'all'}
        ref={(box) => {
          if (box) box.indeterminate = state === 'some';
        }}
        onChange={onToggle}
      />
      {children}
    </label>
  );
}

