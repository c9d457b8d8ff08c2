/*
 * Staff advances and their installments. `remaining` is what is still to be
 * recovered, in pounds; it falls with each paid installment or a settlement
 * and is recomputed by an edit so that what was already deducted stays
 * deducted. An advance entered as an opening balance never paid money out of
 * the drawer, so it has no cash row and an edit does not invent one: only an
 * advance that already has its row gets it rewritten.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { type CashPosting, deleteCashRowsByRef, upsertCashRowByRef } from './cashPosting.ts';
import { addDays, todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp, roundHalfUp } from './money.ts';
import { actingUserId, definedOnly, findById, nameOf, numberOf, storedTrue } from './rowReaders.ts';

export interface AdvanceFields {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  reason?: string | null;
  deduction_type: string;
  installments_count: number;
  notes?: string | null;
}

export interface NewAdvanceFields extends AdvanceFields {
  /** An advance given before the program was used: recorded, but no money leaves the drawer now. */
  is_opening?: boolean;
}

export interface AdvanceSlice {
  addAdvance(fields: NewAdvanceFields): Promise<void>;
  updateAdvance(id: string, fields: AdvanceFields): Promise<void>;
  deleteAdvance(id: string): Promise<void>;
  payInstallment(id: string): Promise<void>;
  settleAdvance(id: string): Promise<void>;
}

/** Splits `totalSyp` into `count` weekly parts from `date`; the last part takes the rounding. */
export function installmentSplit(totalSyp: number, count: number, date: string): { amount: number; due_date: string }[] {
  const part = roundHalfUp(totalSyp / count);
  return Array.from({ length: count }, (_, i) => ({
    amount: i === count - 1 ? totalSyp - part * (count - 1) : part,
    due_date: addDays(date, 7 * (i + 1)),
  }));
}

const splitsIntoInstallments = (fields: AdvanceFields): boolean =>
  fields.deduction_type === 'installments' && fields.installments_count > 1;

export function createAdvanceSlice({ get }: StoreContext): AdvanceSlice {
  function advancePosting(id: string, fields: AdvanceFields): CashPosting {
    const barber = nameOf(get().barbers, fields.barber_id);
    const reason = fields.reason ?? '';
    return {
      type: 'advance_payment',
      amount: fields.amount,
      currency: fields.currency,
      exchange_rate: fields.exchange_rate,
      date: fields.date,
      party_name: barber,
      ref_type: 'advance',
      ref_id: id,
      notes: `سلفة${barber === undefined ? '' : ` — ${barber}`}${reason === '' ? '' : ` (${reason})`}`,
    };
  }

  async function insertInstallments(advanceId: string, totalSyp: number, fields: AdvanceFields): Promise<void> {
    const rows = installmentSplit(totalSyp, fields.installments_count, fields.date).map((split) => ({
      id: newId(),
      advance_id: advanceId,
      ...split,
      paid: false,
      created_at: nowIso(),
    }));
    await get().adapter.bulkInsert('advance_installments', rows);
  }

  const installmentsOf = (advanceId: string): Promise<Row[]> =>
    get().adapter.query('advance_installments', { advance_id: advanceId });

  const storedFields = (fields: AdvanceFields, amountSyp: number, remaining: number): Row => ({
    barber_id: fields.barber_id,
    amount: fields.amount,
    currency: fields.currency,
    exchange_rate: fields.exchange_rate,
    amount_syp: amountSyp,
    date: fields.date,
    reason: fields.reason,
    deduction_type: fields.deduction_type,
    installments_count: fields.installments_count,
    remaining,
    notes: fields.notes,
  });

  return {
    async addAdvance({ is_opening: isOpening, ...fields }) {
      const id = newId();
      const amountSyp = amountInSyp(fields.amount, fields.currency, fields.exchange_rate);
      const { adapter } = get();
      await adapter.insert(
        'advances',
        definedOnly({
          id,
          ...storedFields(fields, amountSyp, amountSyp),
          approved_by: actingUserId(get),
          created_at: nowIso(),
        }),
      );
      if (isOpening !== true) await upsertCashRowByRef(adapter, actingUserId(get), advancePosting(id, fields));
      if (splitsIntoInstallments(fields)) await insertInstallments(id, amountSyp, fields);
      await get().refreshAll();
    },

    async updateAdvance(id, fields) {
      const old = findById(get().advances, id);
      if (old === undefined) return;
      const amountSyp = amountInSyp(fields.amount, fields.currency, fields.exchange_rate);
      const deducted = Math.max(0, numberOf(old.amount_syp) - numberOf(old.remaining));
      const remaining = Math.max(0, amountSyp - deducted);
      const { adapter } = get();
      const hadCashRow = (await adapter.query('cash_transactions', { ref_type: 'advance', ref_id: id })).length > 0;
      await adapter.update('advances', id, definedOnly(storedFields(fields, amountSyp, remaining)));
      if (hadCashRow) await upsertCashRowByRef(adapter, actingUserId(get), advancePosting(id, fields));
      const unpaid = (await installmentsOf(id)).filter((row) => !storedTrue(row.paid));
      if (unpaid.length > 0) await adapter.bulkDelete('advance_installments', unpaid.map((row) => String(row.id)));
      if (splitsIntoInstallments(fields) && remaining > 0) await insertInstallments(id, remaining, fields);
      await get().refreshAll();
    },

    async deleteAdvance(id) {
      const { adapter } = get();
      await deleteCashRowsByRef(adapter, 'advance', id);
      for (const row of await installmentsOf(id)) await adapter.delete('advance_installments', String(row.id));
      await adapter.delete('advances', id);
      await get().refreshAll();
    },

    async payInstallment(id) {
      const installment = findById(get().advanceInstallments, id);
      // A second click on a paid installment must not take its amount off the advance again.
      if (installment === undefined || storedTrue(installment.paid)) return;
      const { adapter } = get();
      await adapter.update('advance_installments', id, { paid: true, paid_date: todayLocalDate() });
      const advance = findById(get().advances, String(installment.advance_id));
      if (advance !== undefined) {
        const remaining = Math.max(0, numberOf(advance.remaining) - numberOf(installment.amount));
        await adapter.update('advances', String(advance.id), { remaining });
      }
      await get().refreshAll();
    },

    async settleAdvance(id) {
      const advance = findById(get().advances, id);
      if (advance === undefined) return;
      const remaining = numberOf(advance.remaining);
      if (remaining <= 0) return;
      const { adapter } = get();
      await adapter.update('advances', id, { remaining: 0 });
      const today = todayLocalDate();
      const unpaid = get().advanceInstallments.filter((row) => row.advance_id === id && !storedTrue(row.paid));
      for (const row of unpaid) await adapter.update('advance_installments', String(row.id), { paid: true, paid_date: today });
      await get().logActivity(
        'update',
        'advance',
        id,
        activityDetails.settleAdvance(nameOf(get().barbers, advance.barber_id) ?? '', remaining),
      );
      await get().refreshAll();
    },
  };
}
