/*
 * The busy flag and message of a dialog that waits on one thing at a time:
 * the shared busy guard, with a failure becoming the dialog's message.
 */
import { useCallback, useState } from 'react';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

export function useDialogTask() {
  const [busy, guard] = useBusyAction();
  const [message, setMessage] = useState('');
  const run = useCallback(
    (work: () => Promise<void>, describeFailure: (error: unknown) => string) =>
      guard(async () => {
        setMessage('');
        await work();
      }, (error) => setMessage(describeFailure(error))),
    [guard],
  );
  return { busy, message, setMessage, run };
}
