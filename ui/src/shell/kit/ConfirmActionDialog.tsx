/*
 * The frame of a confirm dialog with the wide confirm button (undo, delete,
 * bulk close, settle): one store action behind a confirm button that is
 * disabled while it runs, closing ignored while busy, and a second click
 * while the action runs starts nothing. A failure keeps the dialog open,
 * with its text when the caller words it.
 */
import { type ReactNode, useState } from 'react';
import { DialogButtons } from './dialogs.tsx';
import { ErrorLine } from './fields.tsx';
import { Modal } from './Modal.tsx';
import { useBusyAction } from './useBusyAction.ts';

export interface ConfirmActionDialogProps {
  readonly title: string;
  readonly confirmLabel: string;
  /** The confirm button's label while the action runs; the confirm label when not given. */
  readonly busyLabel?: string | undefined;
  readonly onClose: () => void;
  /** Runs the action; the dialog closes when it resolves. */
  readonly onConfirm: () => Promise<void>;
  /** Words a failure; without it a failure only keeps the dialog open. */
  readonly errorText?: ((error: unknown) => string) | undefined;
  readonly confirmDisabled?: boolean | undefined;
  readonly danger?: boolean | undefined;
  readonly children: ReactNode;
  readonly testId?: string | undefined;
}

export function ConfirmActionDialog(props: ConfirmActionDialogProps) {
  const { onClose } = props;
  const [busy, run] = useBusyAction();
  const [error, setError] = useState('');

  const confirm = () =>
    run(async () => {
      setError('');
      await props.onConfirm();
      onClose();
    }, (failure) => setError(props.errorText?.(failure) ?? ''));

  return (
    <Modal title={props.title} onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm leading-relaxed text-slate-700" data-testid={props.testId}>
        {props.children}
        <ErrorLine text={error} />
        <DialogButtons confirmLabel={busy ? props.busyLabel ?? props.confirmLabel : props.confirmLabel} onConfirm={() => void confirm()}
                       confirmDisabled={busy || props.confirmDisabled === true} onCancel={onClose} cancelDisabled={busy} danger={props.danger} />
      </div>
    </Modal>
  );
}
