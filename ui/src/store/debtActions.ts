/*
 * Customer debts. Each payment adds its own cash row and moves
 * `exchange_diff_syp`, the salon's gain from the rate having changed since the
 * debt was made: a debt collected at a higher rate brings more pounds. A debt
 * left by a checkout carries the barbers' held-back commission, paid out to
 * them in proportion as the debt is collected.
 */
import type { Row, WriteStep } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { cashRowDeleteSteps, cashRowSteps, cashRowsByRef } from './cashPosting.ts';
import { barberSharesOf } from './checkoutMath.ts';
import { todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { roundHalfUp } from './money.ts';
import { assertPayment, newOwedRecord, owedEdit, owedPayment } from './owedRecordWrites.ts';
import { asRow, definedOnly, nameOf, numberOf, rateOf, textOf } from './rowReaders.ts';
import { deleteStep, deleteSteps, incrementStep, insertStep, updateStep } from './writeSteps.ts';
import type { DebtSlice } from './sliceTypes.ts';

const debtEditable = ['amount', 'currency', 'exchange_rate', 'date', 'notes'] as const;

function shareReason(get: StoreGet, debt: Row): string {
  const customer = nameOf(get().customers, debt.customer_id);
  return `حصة من سداد دين${customer === undefined ? '' : ` الزبون «${customer}»`} بتاريخ ${textOf(debt.date)}`;
}

export interface DebtPaymentPlan {
  /** The payment's rows and its activity entry. */
  readonly steps: WriteStep[];
  /** The debt as the steps leave it, for a further payment in the same batch. */
  readonly debt: Row;
}

/** A payment of `amount` (in the debt's currency) at `rate` on the debt as given. */
export function debtPaymentSteps(get: StoreGet, debt: Row, amount: number, rate: number, payDate: string): DebtPaymentPlan {
  const id = String(debt.id);
  const currency = textOf(debt.currency);
  const { paidAmount, part, face, status } = owedPayment(debt, amount);
  const gain = roundHalfUp(part * (rate - rateOf(debt.exchange_rate)));
  const userId = actingUserId(get);
  // The paid amount and the gain move from what the row holds when the batch runs.
  const steps = [incrementStep('debts', id, { paid_amount: part, exchange_diff_syp: gain }, { status })];
  if (part > 0 && face > 0) {
    for (const share of barberSharesOf(debt)) {
      const earned = roundHalfUp((share.amount * part) / face);
      if (earned <= 0) continue;
      const barber = nameOf(get().barbers, share.barber_id);
      steps.push(
        insertStep(
          'pay_adjustments',
          definedOnly({
            id: newId(),
            barber_id: share.barber_id,
            kind: 'reward',
            amount: earned,
            reason: `${shareReason(get, debt)}${barber === undefined ? '' : ` — الحلاق ${barber}`}`,
            date: payDate,
            created_by: userId,
            ref_type: 'debt',
            ref_id: id,
            created_at: nowIso(),
          }),
        ),
      );
    }
  }
  const customer = nameOf(get().customers, debt.customer_id);
  steps.push(
    ...cashRowSteps(userId, {
      type: 'debt_collection',
      amount: part,
      currency,
      exchange_rate: rate,
      date: payDate,
      party_name: customer,
      ref_type: 'debt',
      ref_id: id,
      notes: `تحصيل دين${customer === undefined ? '' : ` — ${customer}`}`,
    }),
    activityStep(get, 'update', 'debt', id, activityDetails.paid(part, currency)),
  );
  return { steps, debt: { ...debt, paid_amount: paidAmount, status, exchange_diff_syp: numberOf(debt.exchange_diff_syp) + gain } };
}

/** Removing the debt with its cash rows and the barbers' shares paid from it, and its activity entry. */
export async function debtDeletionSteps(get: StoreGet, id: string): Promise<WriteStep[]> {
  const { adapter } = get();
  const [cashRows, shares] = await Promise.all([
    cashRowsByRef(adapter, 'debt', id),
    adapter.query('pay_adjustments', { ref_type: 'debt', ref_id: id }),
  ]);
  return [
    ...cashRowDeleteSteps(cashRows),
    ...deleteSteps('pay_adjustments', shares),
    deleteStep('debts', id),
    activityStep(get, 'delete', 'debt', id),
  ];
}

export function createDebtSlice({ get }: StoreContext): DebtSlice {
  return {
    async addDebt(fields) {
      const debt = definedOnly({ ...fields, ...newOwedRecord(fields, actingUserId(get)) });
      await get().commitSteps([
        insertStep('debts', debt),
        activityStep(get, 'create', 'debt', String(debt.id), activityDetails.amount(fields.amount, fields.currency)),
      ]);
      await get().refreshAll();
    },

    async editDebt(id, changes) {
      const debt = asRow(await get().adapter.getById('debts', id));
      if (debt === undefined) return;
      const { write, amount, currency } = owedEdit(debt, { ...changes }, debtEditable);
      const oldSyp = numberOf(debt.amount_syp);
      const newSyp = numberOf(write.amount_syp);
      const shares = barberSharesOf(debt);
      if (shares.length > 0 && oldSyp > 0 && newSyp !== oldSyp) {
        write.barber_shares = shares.map((share) => ({ ...share, amount: roundHalfUp((share.amount * newSyp) / oldSyp) }));
      }
      await get().commitSteps([
        updateStep('debts', id, write),
        activityStep(get, 'update', 'debt', id, activityDetails.debtEdited(amount, currency)),
      ]);
      await get().refreshAll();
    },

    async payDebt(id, amount, rate, date) {
      assertPayment(amount, rate);
      const debt = asRow(await get().adapter.getById('debts', id));
      if (debt === undefined) return;
      await get().commitSteps(debtPaymentSteps(get, debt, amount, rate, date ?? todayLocalDate()).steps);
      await get().refreshAll();
    },

    async deleteDebt(id) {
      await get().commitSteps(await debtDeletionSteps(get, id));
      await get().refreshAll();
    },
  };
}
