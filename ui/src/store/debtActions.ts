/*
 * Customer debts. Each payment adds its own cash row and moves
 * `exchange_diff_syp`, the salon's gain from the rate having changed since the
 * debt was made: a debt collected at a higher rate brings more pounds. A debt
 * left by a checkout carries the barbers' held-back commission, paid out to
 * them in proportion as the debt is collected.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { deleteCashRowsByRef, insertCashRow } from './cashPosting.ts';
import { todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { parseJsonArray } from './lists.ts';
import { roundHalfUp } from './money.ts';
import { assertPayment, newOwedRecord, owedEdit, owedPayment } from './owedRecordWrites.ts';
import { actingUserId, definedOnly, findById, nameOf, numberOf, rateOf, textOf } from './rowReaders.ts';

export interface DebtFields {
  customer_id: string;
  appointment_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export interface DebtChanges {
  amount?: number;
  currency?: string;
  exchange_rate?: number;
  date?: string;
  notes?: string | null;
}

export interface DebtSlice {
  addDebt(fields: DebtFields): Promise<void>;
  editDebt(id: string, changes: DebtChanges): Promise<void>;
  payDebt(id: string, amount: number, rate: number, date?: string): Promise<void>;
  deleteDebt(id: string): Promise<void>;
}

interface BarberShare {
  barber_id: string;
  amount: number;
}

const debtEditable = ['amount', 'currency', 'exchange_rate', 'date', 'notes'] as const;

export function barberSharesOf(debt: Row): BarberShare[] {
  return parseJsonArray(debt.barber_shares).flatMap((entry) => {
    if (entry === null || typeof entry !== 'object') return [];
    const share = entry as Record<string, unknown>;
    return typeof share.barber_id === 'string' ? [{ barber_id: share.barber_id, amount: numberOf(share.amount) }] : [];
  });
}

export function createDebtSlice({ get }: StoreContext): DebtSlice {
  function shareReason(debt: Row): string {
    const customer = nameOf(get().customers, debt.customer_id);
    return `حصة من سداد دين${customer === undefined ? '' : ` الزبون «${customer}»`} بتاريخ ${textOf(debt.date)}`;
  }

  return {
    async addDebt(fields) {
      const debt = definedOnly({ ...fields, ...newOwedRecord(fields, actingUserId(get)) });
      await get().adapter.insert('debts', debt);
      await get().logActivity('create', 'debt', String(debt.id), activityDetails.amount(fields.amount, fields.currency));
      await get().refreshAll();
    },

    async editDebt(id, changes) {
      const debt = findById(get().debts, id);
      if (debt === undefined) return;
      const { write, amount, currency } = owedEdit(debt, { ...changes }, debtEditable);
      const oldSyp = numberOf(debt.amount_syp);
      const newSyp = numberOf(write.amount_syp);
      const shares = barberSharesOf(debt);
      if (shares.length > 0 && oldSyp > 0 && newSyp !== oldSyp) {
        write.barber_shares = shares.map((share) => ({ ...share, amount: roundHalfUp((share.amount * newSyp) / oldSyp) }));
      }
      await get().adapter.update('debts', id, write);
      await get().logActivity('update', 'debt', id, activityDetails.debtEdited(amount, currency));
      await get().refreshAll();
    },

    async payDebt(id, amount, rate, date) {
      assertPayment(amount, rate);
      const debt = findById(get().debts, id);
      if (debt === undefined) return;
      const payDate = date ?? todayLocalDate();
      const currency = textOf(debt.currency);
      const { paidAmount, part, face, status } = owedPayment(debt, amount);
      const gain = roundHalfUp(part * (rate - rateOf(debt.exchange_rate)));
      const { adapter } = get();
      const userId = actingUserId(get);
      await adapter.update('debts', id, {
        paid_amount: paidAmount,
        status,
        exchange_diff_syp: numberOf(debt.exchange_diff_syp) + gain,
      });
      if (part > 0 && face > 0) {
        for (const share of barberSharesOf(debt)) {
          const earned = roundHalfUp((share.amount * part) / face);
          if (earned <= 0) continue;
          const barber = nameOf(get().barbers, share.barber_id);
          await adapter.insert(
            'pay_adjustments',
            definedOnly({
              id: newId(),
              barber_id: share.barber_id,
              kind: 'reward',
              amount: earned,
              reason: `${shareReason(debt)}${barber === undefined ? '' : ` — الحلاق ${barber}`}`,
              date: payDate,
              created_by: userId,
              ref_type: 'debt',
              ref_id: id,
              created_at: nowIso(),
            }),
          );
        }
      }
      const customer = nameOf(get().customers, debt.customer_id);
      await insertCashRow(adapter, userId, {
        type: 'debt_collection',
        amount: part,
        currency,
        exchange_rate: rate,
        date: payDate,
        party_name: customer,
        ref_type: 'debt',
        ref_id: id,
        notes: `تحصيل دين${customer === undefined ? '' : ` — ${customer}`}`,
      });
      await get().logActivity('update', 'debt', id, activityDetails.paid(part, currency));
      await get().refreshAll();
    },

    async deleteDebt(id) {
      const { adapter } = get();
      await deleteCashRowsByRef(adapter, 'debt', id);
      const shares = await adapter.query('pay_adjustments', { ref_type: 'debt', ref_id: id });
      if (shares.length > 0) await adapter.bulkDelete('pay_adjustments', shares.map((row) => String(row.id)));
      await adapter.delete('debts', id);
      await get().logActivity('delete', 'debt', id);
      await get().refreshAll();
    },

  };
}
