/*
 * What the customer pickers list while a person types: the customers whose
 * name or phone holds the typed text as typed, in store order, or all of
 * them before anything is typed. The booking and quick-service picker offers
 * the registered customers (neither the walk-in nor the archived ones); the
 * manual debt's picker offers every customer, the customer statement's every
 * customer but the walk-in. Only the first few are drawn,
 * as many as a person reads down in a glance; the rest are counted so the
 * picker can ask for more of the name. The search keys come from
 * customerLists, built once per customers list, so a keystroke over
 * thousands of customers only compares strings.
 */
import type { CustomerRecord } from '../store/records.ts';
import { customerLists, firstByNameOrPhone, type FirstMatches } from './customerSearch.ts';

export const pickerListLength = 20;

/** The booking and quick-service picker's list. */
export function bookingPickerList(customers: readonly CustomerRecord[], search: string): FirstMatches {
  return firstByNameOrPhone(customerLists(customers).active, search, pickerListLength);
}

/** The manual debt's picker's list. */
export function debtPickerList(customers: readonly CustomerRecord[], search: string): FirstMatches {
  return firstByNameOrPhone(customerLists(customers).every, search, pickerListLength);
}

/** The customer statement's picker's list. */
export function statementPickerList(customers: readonly CustomerRecord[], search: string): FirstMatches {
  return firstByNameOrPhone(customerLists(customers).all, search, pickerListLength);
}

/** The line under a list cut short. */
export const pickerMoreText = (more: number): string => `عدد الزبائن الآخرين: ${more} — اكتب الاسم أو الهاتف لتضييق القائمة`;
