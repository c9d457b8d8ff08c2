/*
 * The appointment, checkout and correction actions and the reads of other
 * days' visits, gathered into the one group that the store joins.
 */
import { createAppointmentSlice } from './appointmentActions.ts';
import type { StoreContext } from './appStore.ts';
import { createCheckoutSlice } from './checkoutActions.ts';
import { createCorrectionSlice } from './correctionActions.ts';
import { createVisitReads } from './visitReads.ts';
import type { VisitSlice } from './sliceTypes.ts';

export function createVisitSlice(context: StoreContext): VisitSlice {
  return {
    ...createAppointmentSlice(context),
    ...createCheckoutSlice(context),
    ...createCorrectionSlice(context),
    ...createVisitReads(context),
  };
}
