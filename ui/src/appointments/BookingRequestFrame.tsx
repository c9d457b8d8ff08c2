/*
 * The appointments page's frame while its list and board are still to come:
 * it answers the header's new-booking request with the booking dialog.
 */
import { PagePlaceholder } from '../shell/PagePlaceholder.tsx';
import { NewBookingDialog } from './NewBookingDialog.tsx';
import { useBookingRequest } from './useBookingRequest.ts';

export function BookingRequestFrame() {
  const [bookingOpen, setBookingOpen] = useBookingRequest();
  return (
    <>
      <PagePlaceholder page="appointments" />
      {bookingOpen && <NewBookingDialog onClose={() => setBookingOpen(false)} />}
    </>
  );
}
