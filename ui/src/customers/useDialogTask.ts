/*
 * The busy flag and message of a dialog that waits on one thing at a time:
 * the flag is cleared however the work ends, and a failure becomes the
 * dialog's message.
 */
import { useCallback, useState } from 'react';

export function useDialogTask() {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState('');
  const run = useCallback(async (work: () => Promise<void>, describeFailure: (error: unknown) => string) => {
    setBusy(true);
    setMessage('');
    try {
      await work();
    } catch (error) {
      setMessage(describeFailure(error));
    } finally {
      setBusy(false);
    }
  }, []);
  return { busy, message, setMessage, run };
}
