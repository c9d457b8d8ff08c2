/*
 * Keyboard focus for a dialog surface while it is mounted: it moves into
 * the panel (to the field the dialog focused itself, else its first
 * control past the "✕", which carries data-dialog-close, else the panel),
 * Tab and Shift+Tab cycle inside it, and on unmount it goes back to what
 * had it before. A dialog opened over another pauses the one below. No key
 * closes a dialog, so Escape does nothing here; clicks outside still reach
 * the backdrop. While any dialog is open the page's scroll containers are
 * held still (data-dialog-open, index.css), so none of their scrollbars is
 * drawn over a dialog.
 */
import { createFocusTrap } from 'focus-trap';
import { type RefObject, useEffect, useRef, useState } from 'react';
import { type FocusableElement, tabbable } from 'tabbable';

let openDialogs = 0;

function holdPageScroll(hold: boolean): void {
  openDialogs += hold ? 1 : -1;
  document.documentElement.toggleAttribute('data-dialog-open', openDialogs > 0);
}

function firstControl(panel: HTMLElement): FocusableElement | undefined {
  if (panel.contains(document.activeElement)) return undefined;
  return tabbable(panel).find((element) => !element.hasAttribute('data-dialog-close'));
}

/** The ref for the panel (role="dialog", tabIndex -1). */
export function useDialogFocus(): RefObject<HTMLDivElement | null> {
  const panel = useRef<HTMLDivElement>(null);
  // Read while the dialog first renders: a field with autoFocus takes the focus before any effect runs.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  useEffect(() => {
    const element = panel.current;
    if (element === null) return undefined;
    const trap = createFocusTrap(element, {
      initialFocus: () => firstControl(element),
      fallbackFocus: element,
      escapeDeactivates: false,
      allowOutsideClick: true,
      delayReturnFocus: false,
      setReturnFocus: (before) => (opener?.isConnected === true ? opener : before),
    });
    holdPageScroll(true);
    trap.activate();
    return () => {
      trap.deactivate();
      holdPageScroll(false);
    };
  }, [opener]);
  return panel;
}
