/*
 * Staff advances and their installments. `remaining` is what is still to be
 * recovered, in pounds; it falls with each paid installment or a settlement
 * and is recomputed by an edit so that what was already deducted stays
 * deducted. An advance entered as an opening balance never paid money out of
 * the drawer, so it has no cash row and an edit does not invent one: only an
 * advance that already has its row gets it rewritten.
 */
import type { Row, WriteStep } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { type CashPosting, cashRowByRefSteps, cashRowDeleteSteps, cashRowSteps, cashRowsByRef } from './cashPosting.ts';
import { addDays, todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp, roundHalfUp } from './money.ts';
import { asRow, definedOnly, findById, nameOf, numberOf, storedTrue } from './rowReaders.ts';
import { deleteStep, deleteSteps, incrementStep, insertStep, updateStep } from './writeSteps.ts';
import type { AdvanceFields, AdvanceSlice } from './sliceTypes.ts';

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

  const installmentSteps = (advanceId: string, totalSyp: number, fields: AdvanceFields): WriteStep[] =>
    installmentSplit(totalSyp, fields.installments_count, fields.date).map((split) =>
      insertStep('advance_installments', { id: newId(), advance_id: advanceId, ...split, paid: false, created_at: nowIso() }),
    );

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
      await get().commitSteps([
        insertStep(
          'advances',
          definedOnly({
            id,
            ...storedFields(fields, amountSyp, amountSyp),
            approved_by: actingUserId(get),
            created_at: nowIso(),
          }),
        ),
        ...(isOpening === true ? [] : cashRowSteps(actingUserId(get), advancePosting(id, fields))),
        ...(splitsIntoInstallments(fields) ? installmentSteps(id, amountSyp, fields) : []),
      ]);
      await get().refreshAll();
    },

    async updateAdvance(id, fields) {
      const old = findById(get().advances, id);
      if (old === undefined) return;
      const amountSyp = amountInSyp(fields.amount, fields.currency, fields.exchange_rate);
      const deducted = Math.max(0, numberOf(old.amount_syp) - numberOf(old.remaining));
      const remaining = Math.max(0, amountSyp - deducted);
      const [cashRows, installments] = await Promise.all([cashRowsByRef(get().adapter, 'advance', id), installmentsOf(id)]);
      await get().commitSteps([
        updateStep('advances', id, definedOnly(storedFields(fields, amountSyp, remaining))),
        ...(cashRows.length > 0 ? cashRowByRefSteps(cashRows, actingUserId(get), advancePosting(id, fields)) : []),
        ...deleteSteps('advance_installments', installments.filter((row) => !storedTrue(row.paid))),
        ...(splitsIntoInstallments(fields) && remaining > 0 ? installmentSteps(id, remaining, fields) : []),
      ]);
      await get().refreshAll();
    },

    async deleteAdvance(id) {
      const [cashRows, installments] = await Promise.all([cashRowsByRef(get().adapter, 'advance', id), installmentsOf(id)]);
      await get().commitSteps([
        ...cashRowDeleteSteps(cashRows),
        ...deleteSteps('advance_installments', installments),
        deleteStep('advances', id),
      ]);
      await get().refreshAll();
    },

    async payInstallment(id) {
      const { adapter } = get();
      // As stored, not as the page holds them: an installment already paid, here
      // or elsewhere, must not take its amount off the advance again.
      const installment = asRow(await adapter.getById('advance_installments', id));
      if (installment === undefined || storedTrue(installment.paid)) return;
      const steps = [updateStep('advance_installments', id, { paid: true, paid_date: todayLocalDate() })];
      const advance = asRow(await adapter.getById('advances', String(installment.advance_id)));
      if (advance !== undefined) {
        // Taken off what the row holds when the batch runs, never below 0.
        const taken = Math.min(Math.max(numberOf(advance.remaining), 0), numberOf(installment.amount));
        steps.push(incrementStep('advances', String(advance.id), { remaining: -taken }));
      }
      await get().commitSteps(steps);
      await get().refreshAll();
    },

    async settleAdvance(id) {
      const advance = findById(get().advances, id);
      if (advance === undefined) return;
      const remaining = numberOf(advance.remaining);
      if (remaining <= 0) return;
      const today = todayLocalDate();
      const unpaid = get().advanceInstallments.filter((row) => row.advance_id === id && !storedTrue(row.paid));
      await get().commitSteps([
        updateStep('advances', id, { remaining: 0 }),
        ...unpaid.map((row) => updateStep('advance_installments', String(row.id), { paid: true, paid_date: today })),
        activityStep(get, 'update', 'advance', id, activityDetails.settleAdvance(nameOf(get().barbers, advance.barber_id) ?? '', remaining)),
      ]);
      await get().refreshAll();
    },
  };
}
