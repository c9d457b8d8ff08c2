/*
 * A full-height dialog layer for the maker's news and catalogue: a dark
 * backdrop that closes it, a header with a "✕", a scrolling body and a
 * footer. Never printed. Drawn in the dialogs' layer, without a shadow, as
 * the dialog frame is.
 */
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { dialogLayer } from './kit/Modal.tsx';
import { useDialogFocus } from './kit/useDialogFocus.ts';

export interface OverlayProps {
  readonly title: string;
  readonly subtitle: string;
  readonly onClose: () => void;
  readonly footer: ReactNode;
  readonly children: ReactNode;
  readonly testId: string;
}

export function Overlay({ title, subtitle, onClose, footer, children, testId }: OverlayProps) {
  const panel = useDialogFocus();
  return createPortal(
    <div dir="rtl" className="no-print fixed inset-0 z-50 flex items-center justify-center p-4">
      <div className="absolute inset-0 bg-black/60" onClick={onClose} />
      <div ref={panel} role="dialog" aria-modal="true" aria-label={title} data-testid={testId} tabIndex={-1}
           className="relative flex max-h-[90vh] w-full max-w-3xl flex-col overflow-hidden rounded-xl bg-white text-slate-800 outline-none">
        <div className="flex items-start gap-4 bg-slate-900 px-5 py-4 text-white">
          <div className="flex-1">
            <h2 className="text-lg font-bold">{title}</h2>
            <p className="text-sm text-slate-300">{subtitle}</p>
          </div>
          <button type="button" title="إغلاق" aria-label="إغلاق" data-dialog-close="" onClick={onClose}
                  className="rounded-full px-2 text-xl leading-none text-slate-300 hover:bg-slate-800 hover:text-white">✕</button>
        </div>
        <div className="flex-1 overflow-y-auto bg-slate-50 p-5">{children}</div>
        <div className="space-y-2 border-t border-slate-200 px-5 py-3 text-sm">{footer}</div>
      </div>
    </div>,
    dialogLayer(),
  );
}
