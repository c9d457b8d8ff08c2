/*
 * Customer debts and supplier payables. Both are kept in their own currency:
 * `paid_amount` counts in that currency and never exceeds the amount, and a
 * record is "paid" once it reaches it. Each payment adds its own cash row and
 * moves `exchange_diff_syp`, the salon's gain from the rate having changed
 * since the record was made: a debt collected at a higher rate brings more
 * pounds, a payable paid at a lower rate costs fewer, hence the opposite
 * signs. A payment that is not a positive finite amount at a positive finite
 * rate is refused before anything is written.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { deleteCashRowsByRef, insertCashRow } from './cashPosting.ts';
import { todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { parseJsonArray } from './lists.ts';
import { amountInSyp, roundHalfUp } from './money.ts';
import { actingUserId, definedOnly, findById, nameOf, numberOf, pickGiven, rateOf, textOf } from './moneyRows.ts';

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

export interface PayableFields {
  party_name: string;
  description?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  due_date?: string | null;
  notes?: string | null;
}

export type PayableChanges = Partial<PayableFields>;

export interface DebtSlice {
  addDebt(fields: DebtFields): Promise<void>;
  editDebt(id: string, changes: DebtChanges): Promise<void>;
  payDebt(id: string, amount: number, rate: number, date?: string): Promise<void>;
  deleteDebt(id: string): Promise<void>;
  addPayable(fields: PayableFields): Promise<void>;
  editPayable(id: string, changes: PayableChanges): Promise<void>;
  payPayable(id: string, amount: number, rate: number): Promise<void>;
  deletePayable(id: string): Promise<void>;
}

interface BarberShare {
  barber_id: string;
  amount: number;
}

const debtEditable = ['amount', 'currency', 'exchange_rate', 'date', 'notes'] as const;
const payableEditable = ['party_name', 'description', 'amount', 'currency', 'exchange_rate', 'date', 'due_date', 'notes'] as const;

const isPositiveFinite = (value: number): boolean => Number.isFinite(value) && value > 0;

export function barberSharesOf(debt: Row): BarberShare[] {
  return parseJsonArray(debt.barber_shares).flatMap((entry) => {
    if (entry === null || typeof entry !== 'object') return [];
    const share = entry as Record<string, unknown>;
    return typeof share.barber_id === 'string' ? [{ barber_id: share.barber_id, amount: numberOf(share.amount) }] : [];
  });
}

const statusFor = (paid: number, amount: number): string => (paid >= amount ? 'paid' : 'open');

/** A new debt or payable: nothing paid yet. */
function newOwedRecord(fields: { amount: number; currency: string; exchange_rate: number }, userId: string | undefined): Row {
  return {
    id: newId(),
    amount_syp: amountInSyp(fields.amount, fields.currency, fields.exchange_rate),
    paid_amount: 0,
    exchange_diff_syp: 0,
    status: 'open',
    created_by: userId,
    created_at: nowIso(),
  };
}

/** The write of an edit: the given fields, the pounds recomputed and, once something was paid, the status. */
function owedEdit(stored: Row, changes: Record<string, unknown>, editable: readonly string[]): { write: Row; amount: number; currency: string } {
  const amount = typeof changes.amount === 'number' ? changes.amount : numberOf(stored.amount);
  const paid = numberOf(stored.paid_amount);
  if (amount < paid) throw new Error('AMOUNT_BELOW_PAID');
  const currency = typeof changes.currency === 'string' ? changes.currency : textOf(stored.currency);
  const rate = typeof changes.exchange_rate === 'number' ? changes.exchange_rate : rateOf(stored.exchange_rate);
  const write: Row = { ...pickGiven(changes, editable), amount_syp: amountInSyp(amount, currency, rate) };
  if (paid > 0) write.status = statusFor(paid, amount);
  return { write, amount, currency };
}

/** A payment against a record's face amount: the excess over what is owed is dropped. */
function owedPayment(stored: Row, amount: number): { paidAmount: number; part: number; face: number; status: string } {
  const face = numberOf(stored.amount, numberOf(stored.amount_syp));
  const before = numberOf(stored.paid_amount);
  const paidAmount = Math.min(face, before + amount);
  return { paidAmount, part: paidAmount - before, face, status: statusFor(paidAmount, face) };
}

function assertPayment(amount: number, rate: number): void {
  if (!isPositiveFinite(amount) || !isPositiveFinite(rate)) throw new Error('INVALID_PAYMENT');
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

    async addPayable(fields) {
      const payable = definedOnly({ ...fields, ...newOwedRecord(fields, actingUserId(get)) });
      await get().adapter.insert('payables', payable);
      await get().logActivity(
        'create',
        'payable',
        String(payable.id),
        activityDetails.payable(fields.party_name, fields.amount, fields.currency),
      );
      await get().refreshAll();
    },

    async editPayable(id, changes) {
      const payable = findById(get().payables, id);
      if (payable === undefined) return;
      const { write, amount, currency } = owedEdit(payable, { ...changes }, payableEditable);
      await get().adapter.update('payables', id, write);
      await get().logActivity('update', 'payable', id, activityDetails.payableEdited(amount, currency));
      await get().refreshAll();
    },

    async payPayable(id, amount, rate) {
      assertPayment(amount, rate);
      const payable = findById(get().payables, id);
      if (payable === undefined) return;
      const currency = textOf(payable.currency);
      const { paidAmount, part, status } = owedPayment(payable, amount);
      const gain = roundHalfUp(part * (rateOf(payable.exchange_rate) - rate));
      const { adapter } = get();
      await adapter.update('payables', id, {
        paid_amount: paidAmount,
        status,
        exchange_diff_syp: numberOf(payable.exchange_diff_syp) + gain,
      });
      const party = textOf(payable.party_name);
      await insertCashRow(adapter, actingUserId(get), {
        type: 'supplier_payment',
        amount: part,
        currency,
        exchange_rate: rate,
        date: todayLocalDate(),
        party_name: party,
        ref_type: 'payable',
        ref_id: id,
        notes: `دفعة التزام — ${party}`,
      });
      await get().logActivity('update', 'payable', id, activityDetails.paid(part, currency));
      await get().refreshAll();
    },

    async deletePayable(id) {
      await deleteCashRowsByRef(get().adapter, 'payable', id);
      await get().adapter.delete('payables', id);
      await get().logActivity('delete', 'payable', id);
      await get().refreshAll();
    },
  };
}
