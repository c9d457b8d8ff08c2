/*
 * The one dialog frame: a layer over the page with a dimmed backdrop and a
 * centred panel. The caller mounts it to open and unmounts it to close; the
 * "✕" and a click on the backdrop ask to close, no key does. Focus stays
 * in the panel while it is open; the panel scrolls within the window and
 * its button row (dialogFoot) stays in sight at the bottom, so what is
 * scrolled to stops above it. The layer is drawn over the whole window, in
 * the body's standing element for dialogs (dialogLayer): the page's area lays
 * out its content apart. The panel casts no blurred shadow: the backdrop sets
 * it apart, and a blur costs WebKit's software painter on every frame the
 * dialog draws.
 */
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useDialogFocus } from './useDialogFocus.ts';

export interface ModalProps {
  readonly title: string;
  readonly onClose: () => void;
  readonly children?: ReactNode;
  readonly wide?: boolean | undefined;
  /** Keeps the layer in print, for dialogs whose content is printed (the receipt). */
  readonly printable?: boolean | undefined;
}

/**
 * Where whatever is drawn over the page goes: an element of the body's own
 * (index.html), so that opening or closing a dialog leaves the body's
 * children as they are. The spacing utilities' rule on a last child makes
 * WebKit work out the style of the whole page again whenever the body's last
 * child changes: 100 ms and more on a day of 200 visits.
 */
export function dialogLayer(): HTMLElement {
  const layer = document.getElementById('dialogs');
  if (layer === null) throw new Error('#dialogs is missing from index.html');
  return layer;
}

export function Modal({ title, onClose, children, wide = false, printable = false }: ModalProps) {
  const panel = useDialogFocus();
  return createPortal(
    <div className={`fixed inset-0 z-50 flex items-center justify-center ${printable ? '' : 'no-print'}`}>
      <div className="no-print absolute inset-0 bg-black/50" onClick={onClose} />
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        tabIndex={-1}
        className={`relative mx-4 max-h-[90vh] w-full overflow-y-auto overscroll-contain scroll-pb-24 rounded-xl bg-white outline-none p-5 ${wide ? 'max-w-2xl' : 'max-w-md'}`}
      >
        <div className="no-print mb-4 flex items-center justify-between gap-4">
          <h2 className="text-lg font-bold">{title}</h2>
          <button
            type="button"
            onClick={onClose}
            aria-label="إغلاق"
            data-dialog-close=""
            className="rounded-full px-2 text-xl leading-none text-gray-500 hover:bg-gray-100 hover:text-gray-800"
          >
            ✕
          </button>
        </div>
        {children}
      </div>
    </div>,
    dialogLayer(),
  );
}
