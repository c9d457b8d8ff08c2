/*
 * Which page is on screen, and the one-shot hints that travel with a jump to
 * another page. A hint stays until the page of its kind takes it, so a page
 * of another kind never swallows it.
 */
import type { StoreContext } from './appStore.ts';
import type { AppointmentStatus } from './vocabulary.ts';

export type NavFocus =
  | {
      readonly kind: 'appointments';
      readonly view: 'list';
      readonly statusFilter?: AppointmentStatus;
      readonly editAppointmentId?: string;
    }
  | { readonly kind: 'barber_statement'; readonly tab: 'summary' | 'individual'; readonly barberId?: string }
  | { readonly kind: 'customer_statement'; readonly tab: 'individual'; readonly customerId: string }
  | { readonly kind: 'payables'; readonly editPayableId: string };

export interface NavigationSlice {
  /** A page id. */
  currentPage: string;
  navFocus: NavFocus | null;
  /** The header asked the appointments page to open its booking dialog. */
  bookingRequestOpen: boolean;
  setPage(page: string): void;
  navigateTo(page: string, focus?: NavFocus): void;
  consumeNavFocus(): void;
  requestNewBooking(): void;
  consumeBookingRequest(): void;
}

export function createNavigationSlice({ set }: StoreContext): NavigationSlice {
  return {
    currentPage: 'dashboard',
    navFocus: null,
    bookingRequestOpen: false,
    setPage: (page) => set({ currentPage: page }),
    navigateTo: (page, focus) => set({ currentPage: page, navFocus: focus ?? null }),
    consumeNavFocus: () => set({ navFocus: null }),
    requestNewBooking: () => set({ currentPage: 'appointments', bookingRequestOpen: true }),
    consumeBookingRequest: () => set({ bookingRequestOpen: false }),
  };
}
