/*
 * Taking a checkout back, wholly (undo) or to check it out again with other
 * figures (correction). Both refuse before writing when the change would
 * leave the customer's credit account below 0, because a later visit already
 * spent credit this one carried. A debt the customer has begun to repay is
 * never silently dropped: undo refuses, and a correction re-applies the real
 * repayments to the new debt, refusing when they would exceed it.
 */
import { actingUserId } from './actingUser.ts';
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { cashRowDeleteSteps, cashRowsByRef } from './cashPosting.ts';
import {
  checkoutActivityStep,
  checkoutSteps,
  completedVisitsOf,
  holdsCredit,
  serviceRowsOf,
  subtotalOf,
} from './checkoutActions.ts';
import { commissionOf, correctionDebt, paymentSyp } from './checkoutMath.ts';
import {
  availableCredit,
  clampCreditApplied,
  clampCreditGranted,
  type CreditAppointment,
  creditBalanceAfterChange,
  type CreditProposal,
} from './credit.ts';
import { todayLocalDate } from './dates.ts';
import { debtDeletionSteps, debtPaymentSteps } from './debtActions.ts';
import { debtsOfVisit } from './debtReads.ts';
import { paidAmountOf } from './money.ts';
import { asRow, findById, nameOf, numberOf, rateOf, textOf } from './rowReaders.ts';
import { deleteSteps, incrementStep, updateStep } from './writeSteps.ts';
import type { CorrectionSlice } from './sliceTypes.ts';

export interface Repayment {
  readonly amount: number;
  readonly exchange_rate: number;
  readonly date: string;
}

export const debtHasRepayments = (debts: readonly Row[], appointmentId: string): boolean =>
  debts.some((debt) => debt.appointment_id === appointmentId && numberOf(debt.paid_amount) > 0);

export const isDayClosed = (closings: readonly Row[], date: unknown): boolean =>
  closings.some((closing) => closing.date === date);

const byDate = <T extends { readonly date: string }>(a: T, b: T): number =>
  a.date < b.date ? -1 : a.date > b.date ? 1 : 0;

function assertBalanceHolds(visits: readonly CreditAppointment[], appointmentId: string, proposal?: CreditProposal): void {
  const balance = creditBalanceAfterChange(visits, appointmentId, proposal);
  if (balance < 0) throw new Error(`CREDIT_REVERSAL_WOULD_STRAND:${-balance}`);
}

/** Without a proposal the appointment's own credit counts as removed. */
export async function assertCreditReversalSafe(
  adapter: StorageAdapter,
  customerId: unknown,
  appointmentId: string,
  proposal?: CreditProposal,
): Promise<void> {
  if (!holdsCredit(customerId)) return;
  assertBalanceHolds(await completedVisitsOf(adapter, customerId), appointmentId, proposal);
}

/** What was really collected on a debt, oldest first; the paid amount alone when no cash row tells. */
export async function debtCollectionHistory(adapter: StorageAdapter, debt: Row): Promise<Repayment[]> {
  const rows = await adapter.query('cash_transactions', { ref_type: 'debt', ref_id: String(debt.id) });
  const collected = rows
    .filter((row) => row.type === 'debt_collection' && numberOf(row.amount) > 0)
    .map((row) => ({ amount: numberOf(row.amount), exchange_rate: numberOf(row.exchange_rate), date: textOf(row.date) }))
    .sort(byDate);
  if (collected.length > 0 || !(numberOf(debt.paid_amount) > 0)) return collected;
  return [{ amount: numberOf(debt.paid_amount), exchange_rate: rateOf(debt.exchange_rate), date: textOf(debt.date) }];
}

const revenueOf = (appointment: Readonly<Record<string, unknown>>): number =>
  paidAmountOf({
    paid_amount_syp: typeof appointment.paid_amount_syp === 'number' ? appointment.paid_amount_syp : null,
    final_amount: typeof appointment.final_amount === 'number' ? appointment.final_amount : null,
  });

/** The latest date among the customer's completed visits, leaving one out; null when none. */
async function lastVisitOf(adapter: StorageAdapter, customerId: string, excludedId?: string): Promise<string | null> {
  const dates = (await completedVisitsOf(adapter, customerId)).filter((a) => a.id !== excludedId).map((a) => a.date);
  return dates.reduce<string | null>((latest, date) => (latest === null || date > latest ? date : latest), null);
}

/** What a reversal writes, and the rows as it leaves them. */
export interface ReversalPlan {
  readonly steps: WriteStep[];
  readonly reversedPaid: number;
  readonly deletedDebt: boolean;
  readonly appointment: Row;
  readonly serviceRows: Row[];
  /** The visit's customer; the steps move his figures where his row stands. */
  readonly customer: Row | undefined;
}

/**
 * Removes what a checkout wrote: payments, the cash row, credit, the scaled
 * commissions, the unpaid debts and the visit on the customer's figures.
 * Debts with repayments stay. Works on the loaded appointment and the debts
 * left on it.
 */
async function reversalPlan(get: StoreGet, appointment: Row, visitDebts: readonly Row[]): Promise<ReversalPlan> {
  const { adapter } = get();
  const appointmentId = String(appointment.id);
  const customer = findById(get().customers, textOf(appointment.customer_id));
  const [payments, cashRows, lastVisit, stored] = await Promise.all([
    adapter.query('payments', { appointment_id: appointmentId }),
    cashRowsByRef(adapter, 'appointment', appointmentId),
    customer === undefined ? null : lastVisitOf(adapter, String(customer.id), appointmentId),
    customer === undefined ? undefined : adapter.getById('customers', String(customer.id)).then(asRow),
  ]);
  const steps = [...deleteSteps('payments', payments), ...cashRowDeleteSteps(cashRows)];
  let reversed = appointment;
  if (numberOf(appointment.credit_granted_syp) !== 0 || numberOf(appointment.credit_applied_syp) !== 0) {
    const credit = { credit_granted_syp: null, credit_applied_syp: null };
    steps.push(updateStep('appointments', appointmentId, credit));
    reversed = { ...appointment, ...credit };
  }
  const serviceRows = serviceRowsOf(get, appointmentId).map((row) => {
    const full = commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate));
    if (full === row.commission_amount) return row;
    steps.push(updateStep('appointment_services', String(row.id), { commission_amount: full }));
    return { ...row, commission_amount: full };
  });
  const unpaidDebts = visitDebts.filter((debt) => !(numberOf(debt.paid_amount) > 0));
  steps.push(...deleteSteps('debts', unpaidDebts));
  const reversedPaid = payments.reduce((sum, payment) => sum + numberOf(payment.amount_syp), 0);
  if (customer !== undefined) {
    // Taken off what the row holds, never below 0: the stored row, read now, says how far that goes.
    const held = stored ?? customer;
    const uncount = {
      visit_count: -Math.min(Math.max(numberOf(held.visit_count), 0), 1),
      total_paid: -Math.min(Math.max(numberOf(held.total_paid), 0), reversedPaid),
    };
    steps.push(incrementStep('customers', String(customer.id), uncount, { last_visit: lastVisit }));
  }
  return {
    steps,
    reversedPaid,
    deletedDebt: unpaidDebts.length > 0,
    appointment: reversed,
    serviceRows,
    customer,
  };
}

const afterClosing = 'تعديل بعد الإغلاق';

export function createCorrectionSlice({ get }: StoreContext): CorrectionSlice {
  const completedLoaded = (id: string): Row | undefined => {
    const appointment = findById(get().appointments, id);
    return appointment?.status === 'completed' ? appointment : undefined;
  };

  return {
    async undoCompletion(id, reason) {
      const appointment = completedLoaded(id);
      if (appointment === undefined) return;
      const visitDebts = await debtsOfVisit(get().adapter, id);
      if (debtHasRepayments(visitDebts, id)) throw new Error('DEBT_HAS_REPAYMENTS');
      await assertCreditReversalSafe(get().adapter, appointment.customer_id, id);
      const closed = isDayClosed(get().dailyClosings, appointment.date);
      const { steps, reversedPaid, deletedDebt } = await reversalPlan(get, appointment, visitDebts);
      steps.push(
        updateStep('appointments', id, {
          status: 'in_progress',
          total_amount: 0,
          discount: 0,
          final_amount: 0,
          paid_amount_syp: null,
          forgiven_amount_syp: null,
        }),
      );
      const parts = [`تراجع عن الإكمال: أُرجع ${reversedPaid}`];
      if (deletedDebt) parts.push('حُذف دين غير مسدد');
      if (reason) parts.push(`السبب: ${reason}`);
      if (closed) parts.push(afterClosing);
      steps.push(activityStep(get, 'undo_complete', 'appointment', id, activityDetails.checkoutParts(parts)));
      await get().commitSteps(steps);
      await get().refreshAll();
    },

    // The old checkout's removal, the new one and the repayments carried over
    // are one batch: a correction is never left half done.
    async correctAppointmentCompletion(id, input, reason) {
      const appointment = completedLoaded(id);
      if (appointment === undefined) return;
      const { adapter } = get();
      const { due, paid, debt } = correctionDebt(
        subtotalOf(serviceRowsOf(get, id)),
        input.discount,
        input.payments,
        input.credit_applied_syp,
        input.forgive_remainder,
      );
      const visitDebts = await debtsOfVisit(adapter, id);
      const repaidDebts = visitDebts.filter((row) => numberOf(row.paid_amount) > 0);
      const history = (await Promise.all(repaidDebts.map((row) => debtCollectionHistory(adapter, row)))).flat().sort(byDate);
      const repaid = history.reduce((sum, entry) => sum + paymentSyp(entry), 0);
      if (repaid > debt) throw new Error(`CORRECTION_WOULD_OVERPAY:${repaid - debt}`);
      const customerId = appointment.customer_id;
      let credit = 0;
      if (holdsCredit(customerId)) {
        const visits = await completedVisitsOf(adapter, customerId);
        credit = availableCredit(visits, customerId, id);
        const applied = clampCreditApplied(input.credit_applied_syp, credit, due);
        const granted = clampCreditGranted(input.credit_granted_syp, Math.max(paid + applied - due, 0));
        assertBalanceHolds(visits, id, { granted, applied });
      }
      const closed = isDayClosed(get().dailyClosings, appointment.date);
      const oldRevenue = revenueOf(appointment);
      const oldDiscount = numberOf(appointment.discount);

      const steps = (await Promise.all(repaidDebts.map((row) => debtDeletionSteps(get, String(row.id))))).flat();
      const reversal = await reversalPlan(get, appointment, visitDebts);
      steps.push(...reversal.steps);
      const checkout = checkoutSteps(
        {
          appointment: reversal.appointment,
          serviceRows: reversal.serviceRows,
          customer: reversal.customer,
          customerName: nameOf(get().customers, customerId),
          cashRows: [],
          availableCredit: credit,
          userId: actingUserId(get),
        },
        { ...input, appointment_id: id },
      );
      steps.push(...checkout.steps, checkoutActivityStep(get, id, checkout.figures));
      let target = checkout.debt;
      if (repaidDebts.length > 0 && target !== undefined) {
        for (const entry of history) {
          const amount = paymentSyp(entry);
          if (!(amount > 0)) continue;
          const payment = debtPaymentSteps(get, target, amount, 1, entry.date);
          steps.push(...payment.steps);
          target = payment.debt;
        }
      }
      const customer = findById(get().customers, textOf(customerId));
      if (customer !== undefined) {
        const lastVisit = await lastVisitOf(adapter, String(customer.id));
        if (lastVisit !== todayLocalDate()) steps.push(updateStep('customers', String(customer.id), { last_visit: lastVisit }));
      }
      const corrected = { paid_amount_syp: checkout.figures.recordedPaid, final_amount: checkout.figures.due };
      const parts = [`تصحيح: خصم ${oldDiscount} ← ${input.discount}`, `مقبوض ${oldRevenue} ← ${revenueOf(corrected)}`];
      if (repaidDebts.length > 0) parts.push(`تسوية: أُعيد تطبيق ${history.length} سداداً فعلياً (${repaid})`);
      if (reason) parts.push(`السبب: ${reason}`);
      if (closed) parts.push(afterClosing);
      steps.push(activityStep(get, 'correct', 'appointment', id, activityDetails.checkoutParts(parts)));
      await get().commitSteps(steps);
      await get().refreshAll();
    },
  };
}
