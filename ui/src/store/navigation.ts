/*
 * Which page is on screen, and the one-shot hints that travel with a jump to
 * another page. A hint stays until the page of its kind takes it, so a page
 * of another kind never swallows it.
 */
import type { StoreContext } from './appStore.ts';
import type { NavigationSlice } from './sliceTypes.ts';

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
