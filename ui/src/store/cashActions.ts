/*
 * Manual rows of the cash box and the payout to a barber. Rows that belong
 * to a source record (a checkout, expense, advance, closing, debt or payable
 * payment) are that record's alone: the cash box refuses to edit or delete
 * them. The row is always read from storage before that check, so a row the
 * store has not loaded cannot slip past it.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { cashRowFigures, newCashRow } from './cashPosting.ts';
import { asRow, nameOf, numberOf, pickGiven, rateOf, textOf } from './rowReaders.ts';
import { type CashType, cashTypeLabels, isAutoCashRow } from './vocabulary.ts';
import { deleteStep, insertStep, updateStep } from './writeSteps.ts';
import type { CashSlice } from './sliceTypes.ts';

const editableFields = ['type', 'amount', 'currency', 'exchange_rate', 'date', 'party_name', 'notes'] as const;

const typeLabel = (type: unknown): string => cashTypeLabels[type as CashType] ?? textOf(type);

export function createCashSlice({ get }: StoreContext): CashSlice {
  /** The stored row, refused when it belongs to a source record; undefined when there is none. */
  async function manualRow(id: string): Promise<Row | undefined> {
    const row = asRow(await get().adapter.getById('cash_transactions', id));
    if (row !== undefined && isAutoCashRow({ ref_type: textOf(row.ref_type) })) throw new Error('CASH_DERIVED_READONLY');
    return row;
  }

  return {
    async addCashTransaction(fields) {
      const row = newCashRow(actingUserId(get), fields);
      await get().commitSteps([
        insertStep('cash_transactions', row),
        activityStep(
          get,
          'create',
          'cash_transaction',
          String(row.id),
          activityDetails.cashRow(cashTypeLabels[fields.type], fields.amount, fields.currency),
        ),
      ]);
      await get().refreshAll();
      return row;
    },

    async editCashTransaction(id, changes) {
      const stored = await manualRow(id);
      if (stored === undefined) return;
      const type = changes.type ?? (textOf(stored.type) as CashType);
      const amount = changes.amount ?? numberOf(stored.amount);
      const currency = changes.currency ?? textOf(stored.currency);
      const rate = changes.exchange_rate ?? rateOf(stored.exchange_rate);
      await get().commitSteps([
        updateStep('cash_transactions', id, {
          ...pickGiven({ ...changes }, editableFields),
          ...cashRowFigures({ type, amount, currency, exchange_rate: rate }),
        }),
        activityStep(get, 'update', 'cash_transaction', id, activityDetails.cashRow(typeLabel(type), amount, currency)),
      ]);
      await get().refreshAll();
    },

    async deleteCashTransaction(id) {
      const stored = await manualRow(id);
      if (stored === undefined) return;
      await get().commitSteps([
        deleteStep('cash_transactions', id),
        activityStep(get, 'delete', 'cash_transaction', id, typeLabel(stored.type)),
      ]);
      await get().refreshAll();
    },

    async payBarber(payout) {
      await get().addCashTransaction({
        type: 'barber_payment',
        amount: payout.amount,
        currency: payout.currency,
        exchange_rate: payout.exchange_rate,
        date: payout.date,
        notes: payout.notes ?? null,
        party_name: nameOf(get().barbers, payout.barber_id) ?? null,
        ref_type: 'barber',
        ref_id: payout.barber_id,
      });
    },
  };
}
