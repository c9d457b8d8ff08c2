/*
 * Taking a checkout back, wholly (undo) or to check it out again with other
 * figures (correction). Both refuse before writing when the change would
 * leave the customer's credit account below 0, because a later visit already
 * spent credit this one carried. A debt the customer has begun to repay is
 * never silently dropped: undo refuses, and a correction re-applies the real
 * repayments to the new debt, refusing when they would exceed it.
 */
import type { CheckoutInput } from './appointmentRequests.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { deleteCashRowsByRef } from './cashPosting.ts';
import { completedVisitsOf, holdsCredit, serviceRowsOf, subtotalOf } from './checkoutActions.ts';
import { commissionOf, correctionDebt, paymentSyp } from './checkoutMath.ts';
import {
  availableCredit,
  clampCreditApplied,
  clampCreditGranted,
  type CreditAppointment,
  creditBalanceAfterChange,
  type CreditProposal,
} from './credit.ts';
import { paidAmountOf } from './money.ts';
import { findById, numberOf, rateOf, textOf } from './rowReaders.ts';

export type CorrectionInput = Omit<CheckoutInput, 'appointment_id'>;

export interface CorrectionSlice {
  /** Refused with "DEBT_HAS_REPAYMENTS" or "CREDIT_REVERSAL_WOULD_STRAND:<n>". */
  undoCompletion(id: string, reason?: string): Promise<void>;
  /** Refused with "CORRECTION_WOULD_OVERPAY:<n>" or "CREDIT_REVERSAL_WOULD_STRAND:<n>". */
  correctAppointmentCompletion(id: string, input: CorrectionInput, reason?: string): Promise<void>;
}

export interface Repayment {
  readonly amount: number;
  readonly exchange_rate: number;
  readonly date: string;
}

export interface Reversal {
  readonly reversedPaid: number;
  readonly deletedDebt: boolean;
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

const revenueOf = (appointment: Row): number =>
  paidAmountOf({
    paid_amount_syp: typeof appointment.paid_amount_syp === 'number' ? appointment.paid_amount_syp : null,
    final_amount: typeof appointment.final_amount === 'number' ? appointment.final_amount : null,
  });

/** The latest date among the customer's completed visits, leaving one out; null when none. */
async function lastVisitOf(adapter: StorageAdapter, customerId: string, excludedId?: string): Promise<string | null> {
  const dates = (await completedVisitsOf(adapter, customerId)).filter((a) => a.id !== excludedId).map((a) => a.date);
  return dates.reduce<string | null>((latest, date) => (latest === null || date > latest ? date : latest), null);
}

/**
 * Removes what a checkout wrote: payments, the cash row, credit, the scaled
 * commissions, the unpaid debts and the visit on the customer's figures.
 * Debts with repayments stay. Works on the loaded appointment only.
 */
export async function reverseCompletion(get: StoreGet, appointmentId: string): Promise<Reversal> {
  const appointment = findById(get().appointments, appointmentId);
  if (appointment === undefined) return { reversedPaid: 0, deletedDebt: false };
  const { adapter } = get();
  const payments = await adapter.query('payments', { appointment_id: appointmentId });
  for (const payment of payments) await adapter.delete('payments', String(payment.id));
  await deleteCashRowsByRef(adapter, 'appointment', appointmentId);
  if (numberOf(appointment.credit_granted_syp) !== 0 || numberOf(appointment.credit_applied_syp) !== 0) {
    await adapter.update('appointments', appointmentId, { credit_granted_syp: null, credit_applied_syp: null });
  }
  for (const row of serviceRowsOf(get, appointmentId)) {
    const full = commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate));
    if (full !== row.commission_amount) await adapter.update('appointment_services', String(row.id), { commission_amount: full });
  }
  let deletedDebt = false;
  for (const debt of get().debts) {
    if (debt.appointment_id !== appointmentId || numberOf(debt.paid_amount) > 0) continue;
    await adapter.delete('debts', String(debt.id));
    deletedDebt = true;
  }
  const reversedPaid = payments.reduce((sum, payment) => sum + numberOf(payment.amount_syp), 0);
  const customer = findById(get().customers, textOf(appointment.customer_id));
  if (customer !== undefined) {
    await adapter.update('customers', String(customer.id), {
      visit_count: Math.max(numberOf(customer.visit_count) - 1, 0),
      total_paid: Math.max(numberOf(customer.total_paid) - reversedPaid, 0),
      last_visit: await lastVisitOf(adapter, String(customer.id), appointmentId),
    });
  }
  return { reversedPaid, deletedDebt };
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
      if (debtHasRepayments(get().debts, id)) throw new Error('DEBT_HAS_REPAYMENTS');
      await assertCreditReversalSafe(get().adapter, appointment.customer_id, id);
      const closed = isDayClosed(get().dailyClosings, appointment.date);
      const { reversedPaid, deletedDebt } = await reverseCompletion(get, id);
      await get().adapter.update('appointments', id, {
        status: 'in_progress',
        total_amount: 0,
        discount: 0,
        final_amount: 0,
        paid_amount_syp: null,
        forgiven_amount_syp: null,
      });
      const parts = [`تراجع عن الإكمال: أُرجع ${reversedPaid}`];
      if (deletedDebt) parts.push('حُذف دين غير مسدد');
      if (reason) parts.push(`السبب: ${reason}`);
      if (closed) parts.push(afterClosing);
      await get().logActivity('undo_complete', 'appointment', id, activityDetails.checkoutParts(parts));
      await get().refreshAll();
    },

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
      const repaidDebts = get().debts.filter((row) => row.appointment_id === id && numberOf(row.paid_amount) > 0);
      const history = (await Promise.all(repaidDebts.map((row) => debtCollectionHistory(adapter, row)))).flat().sort(byDate);
      const repaid = history.reduce((sum, entry) => sum + paymentSyp(entry), 0);
      if (repaid > debt) throw new Error(`CORRECTION_WOULD_OVERPAY:${repaid - debt}`);
      const customerId = appointment.customer_id;
      if (holdsCredit(customerId)) {
        const visits = await completedVisitsOf(adapter, customerId);
        const applied = clampCreditApplied(input.credit_applied_syp, availableCredit(visits, customerId, id), due);
        const granted = clampCreditGranted(input.credit_granted_syp, Math.max(paid + applied - due, 0));
        assertBalanceHolds(visits, id, { granted, applied });
      }
      const closed = isDayClosed(get().dailyClosings, appointment.date);
      const oldRevenue = revenueOf(appointment);
      const oldDiscount = numberOf(appointment.discount);

      for (const row of repaidDebts) await get().deleteDebt(String(row.id));
      await reverseCompletion(get, id);
      await get().refreshAll();
      await get().completeAppointment({ ...input, appointment_id: id });
      if (repaidDebts.length > 0) {
        const debts = await adapter.query('debts', { appointment_id: id });
        const target = debts.find((row) => numberOf(row.paid_amount) === 0) ?? debts[0];
        if (target !== undefined) {
          for (const entry of history) {
            const amount = paymentSyp(entry);
            if (amount > 0) await get().payDebt(String(target.id), amount, 1, entry.date);
          }
        }
      }
      const customer = findById(get().customers, textOf(customerId));
      if (customer !== undefined && findById(get().appointments, id) !== undefined) {
        const lastVisit = await lastVisitOf(adapter, String(customer.id));
        if (lastVisit !== customer.last_visit) await adapter.update('customers', String(customer.id), { last_visit: lastVisit });
      }
      const refreshed = findById(get().appointments, id);
      const parts = [
        `تصحيح: خصم ${oldDiscount} ← ${input.discount}`,
        `مقبوض ${oldRevenue} ← ${refreshed === undefined ? 0 : revenueOf(refreshed)}`,
      ];
      if (repaidDebts.length > 0) parts.push(`تسوية: أُعيد تطبيق ${history.length} سداداً فعلياً (${repaid})`);
      if (reason) parts.push(`السبب: ${reason}`);
      if (closed) parts.push(afterClosing);
      await get().logActivity('correct', 'appointment', id, activityDetails.checkoutParts(parts));
      await get().refreshAll();
    },
  };
}
