/*
 * The frame of the page's confirm dialogs (undo, delete, bulk close): one
 * store action behind a confirm button that is disabled while it runs, an
 * error line that keeps the dialog open, and closing ignored while busy. A
 * second click while the action runs starts nothing.
 */
import { type ReactNode, useState } from 'react';
import { Modal } from '../shell/Modal.tsx';
import { useBusyAction } from '../shell/useBusyAction.ts';
import { DialogButtons, ErrorLine } from './BookingParts.tsx';

export interface ConfirmActionDialogProps {
  readonly title: string;
  readonly confirmLabel: string;
  readonly busyLabel: string;
  readonly onClose: () => void;
  /** Runs the action; the dialog closes when it resolves. */
  readonly onConfirm: () => Promise<void>;
  readonly errorText: (error: unknown) => string;
  readonly confirmDisabled?: boolean | undefined;
  readonly children: ReactNode;
  readonly testId: string;
}

export function ConfirmActionDialog(props: ConfirmActionDialogProps) {
  const { onClose } = props;
  const [busy, run] = useBusyAction();
  const [error, setError] = useState('');

  const confirm = () =>
    run(async () => {
      setError('');
      let done = false;
      try {
        await props.onConfirm();
        done = true;
      } catch (failure) {
        setError(props.errorText(failure));
      }
      if (done) onClose();
    });

  return (
    <Modal title={props.title} onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm leading-relaxed text-slate-700" data-testid={props.testId}>
        {props.children}
        <ErrorLine text={error} />
        <DialogButtons confirmLabel={busy ? props.busyLabel : props.confirmLabel} onConfirm={() => void confirm()}
                       confirmDisabled={busy || props.confirmDisabled === true} onCancel={onClose} cancelDisabled={busy} />
      </div>
    </Modal>
  );
}
