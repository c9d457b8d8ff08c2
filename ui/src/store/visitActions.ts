/*
 * The appointment, checkout and correction actions and the reads of other
 * days' visits, gathered into the one group that the store joins.
 */
import { type AppointmentSlice, createAppointmentSlice } from './appointmentActions.ts';
import type { StoreContext } from './appStore.ts';
import { type CheckoutSlice, createCheckoutSlice } from './checkoutActions.ts';
import { type CorrectionSlice, createCorrectionSlice } from './correctionActions.ts';
import { createVisitReads, type VisitReads } from './visitReads.ts';

export type VisitSlice = AppointmentSlice & CheckoutSlice & CorrectionSlice & VisitReads;

export function createVisitSlice(context: StoreContext): VisitSlice {
  return {
    ...createAppointmentSlice(context),
    ...createCheckoutSlice(context),
    ...createCorrectionSlice(context),
    ...createVisitReads(context),
  };
}
