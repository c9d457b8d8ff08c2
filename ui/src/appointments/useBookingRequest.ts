/*
 * The header's "new booking" request as the appointments page takes it: the
 * request is consumed at once and the page keeps its own dialog open until
 * the dialog closes.
 */
import { useEffect, useState } from 'react';
import { useAppStore } from '../store/index.ts';

export function useBookingRequest(): [boolean, (open: boolean) => void] {
  const requested = useAppStore((s) => s.bookingRequestOpen);
  const consumeBookingRequest = useAppStore((s) => s.consumeBookingRequest);
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!requested) return;
    setOpen(true);
    consumeBookingRequest();
  }, [requested, consumeBookingRequest]);
  return [open, setOpen];
}
