/*
 * The feet of the dialogs and the two small dialogs every screen may open:
 * a yes/no question whose "yes" runs an action, and a message with one
 * button. A question closes once its action has ended; a failure keeps it
 * open with its text.
 */
import { useState, type ReactNode } from 'react';
import { dangerButton, primaryButton, secondaryButton } from './buttons.ts';
import { errorText } from './errorText.ts';
import { ErrorLine } from './fields.tsx';
import { Modal } from './Modal.tsx';
import { useBusyAction } from './useBusyAction.ts';

export interface DialogButtonsProps {
  readonly confirmLabel: string;
  readonly onConfirm: () => void;
  readonly confirmDisabled?: boolean | undefined;
  readonly onCancel: () => void;
  readonly cancelDisabled?: boolean | undefined;
  readonly danger?: boolean | undefined;
  readonly className?: string | undefined;
}

/**
 * A dialog's button row: it stays at the bottom of the panel in sight while
 * the rest of the dialog scrolls under it. It covers the panel's bottom
 * padding too (a sticky box keeps within the padding, hence the negative
 * offset), so nothing scrolled shows through below the buttons.
 */
export const dialogFoot = 'sticky -bottom-5 -mb-5 bg-white pb-5 pt-3';

/** A wide confirm button and "إلغاء" beside it. */
export function DialogButtons(props: DialogButtonsProps) {
  const { confirmLabel, onConfirm, confirmDisabled = false, onCancel, cancelDisabled = false, danger = false, className = '' } = props;
  return (
    <div className={`${dialogFoot} flex gap-2 ${className}`}>
      <button type="button" className={`${danger ? dangerButton : primaryButton} flex-1`} disabled={confirmDisabled} onClick={onConfirm}>
        {confirmLabel}
      </button>
      <button type="button" className={secondaryButton} disabled={cancelDisabled} onClick={onCancel}>
        إلغاء
      </button>
    </div>
  );
}

/** The money screens' foot: the buttons at the end of the line. */
export function ButtonRow({ children }: { readonly children: ReactNode }) {
  return <div className={`${dialogFoot} mt-1 flex flex-wrap justify-end gap-2`}>{children}</div>;
}

export function CancelButton({ onClose, disabled = false }: { readonly onClose: () => void; readonly disabled?: boolean }) {
  return (
    <button type="button" disabled={disabled} onClick={onClose} className={secondaryButton}>
      إلغاء
    </button>
  );
}

/** "إلغاء" and the save button of a form, both held while the save runs. */
export function SaveButtons(props: { readonly busy: boolean; readonly label: string; readonly onCancel: () => void; readonly onSave: () => void }) {
  return (
    <ButtonRow>
      <CancelButton disabled={props.busy} onClose={props.onCancel} />
      <button type="button" className={primaryButton} disabled={props.busy} onClick={props.onSave}>
        {props.busy ? 'جارٍ الحفظ…' : props.label}
      </button>
    </ButtonRow>
  );
}

/** A question with "إلغاء" and a red "yes" at the end of the line. */
export function ConfirmDialog(props: {
  readonly title: string;
  readonly children: ReactNode;
  readonly confirmLabel: string;
  readonly onConfirm: () => Promise<void>;
  readonly onClose: () => void;
}) {
  const [busy, run] = useBusyAction();
  const [error, setError] = useState('');
  const { onConfirm, onClose } = props;
  const confirm = () =>
    run(async () => {
      setError('');
      await onConfirm();
      onClose();
    }, (failure) => setError(errorText(failure)));
  return (
    <Modal title={props.title} onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm leading-relaxed text-gray-700">{props.children}</div>
      <ErrorLine text={error} />
      <ButtonRow>
        <CancelButton disabled={busy} onClose={onClose} />
        <button type="button" className={dangerButton} disabled={busy} onClick={() => void confirm()}>
          {props.confirmLabel}
        </button>
      </ButtonRow>
    </Modal>
  );
}

/** A block of text with one button that closes it. */
export function MessageDialog({ title, text, onClose }: { readonly title: string; readonly text: string; readonly onClose: () => void }) {
  return (
    <Modal title={title} onClose={onClose}>
      <p className="text-sm leading-relaxed text-gray-700">{text}</p>
      <ButtonRow>
        <button type="button" className={primaryButton} onClick={onClose}>
          حسناً
        </button>
      </ButtonRow>
    </Modal>
  );
}
