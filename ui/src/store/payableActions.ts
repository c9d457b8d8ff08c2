/*
 * Supplier payables. Each payment adds its own cash row and moves
 * `exchange_diff_syp`, the salon's gain from the rate having changed since the
 * payable was made: a payable paid at a lower rate costs fewer pounds.
 */
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { cashRowSteps, deleteCashRowSteps } from './cashPosting.ts';
import { todayLocalDate } from './dates.ts';
import { roundHalfUp } from './money.ts';
import { assertPayment, newOwedRecord, owedEdit, owedPayment } from './owedRecordWrites.ts';
import { asRow, definedOnly, findById, rateOf, textOf } from './rowReaders.ts';
import { deleteStep, incrementStep, insertStep, updateStep } from './writeSteps.ts';
import type { PayableSlice } from './sliceTypes.ts';

const payableEditable = ['party_name', 'description', 'amount', 'currency', 'exchange_rate', 'date', 'due_date', 'notes'] as const;

export function createPayableSlice({ get }: StoreContext): PayableSlice {
  return {
    async addPayable(fields) {
      const payable = definedOnly({ ...fields, ...newOwedRecord(fields, actingUserId(get)) });
      await get().commitSteps([
        insertStep('payables', payable),
        activityStep(get, 'create', 'payable', String(payable.id), activityDetails.payable(fields.party_name, fields.amount, fields.currency)),
      ]);
      await get().refreshAll();
    },

    async editPayable(id, changes) {
      const payable = findById(get().payables, id);
      if (payable === undefined) return;
      const { write, amount, currency } = owedEdit(payable, { ...changes }, payableEditable);
      await get().commitSteps([
        updateStep('payables', id, write),
        activityStep(get, 'update', 'payable', id, activityDetails.payableEdited(amount, currency)),
      ]);
      await get().refreshAll();
    },

    async payPayable(id, amount, rate) {
      assertPayment(amount, rate);
      // As stored, not as the page holds it: what is still owed is what the row says now.
      const payable = asRow(await get().adapter.getById('payables', id));
      if (payable === undefined) return;
      const currency = textOf(payable.currency);
      const { part, status } = owedPayment(payable, amount);
      const gain = roundHalfUp(part * (rateOf(payable.exchange_rate) - rate));
      const party = textOf(payable.party_name);
      await get().commitSteps([
        incrementStep('payables', id, { paid_amount: part, exchange_diff_syp: gain }, { status }),
        ...cashRowSteps(actingUserId(get), {
          type: 'supplier_payment',
          amount: part,
          currency,
          exchange_rate: rate,
          date: todayLocalDate(),
          party_name: party,
          ref_type: 'payable',
          ref_id: id,
          notes: `دفعة التزام — ${party}`,
        }),
        activityStep(get, 'update', 'payable', id, activityDetails.paid(part, currency)),
      ]);
      await get().refreshAll();
    },

    async deletePayable(id) {
      await get().commitSteps([
        ...(await deleteCashRowSteps(get().adapter, 'payable', id)),
        deleteStep('payables', id),
        activityStep(get, 'delete', 'payable', id),
      ]);
      await get().refreshAll();
    },
  };
}
