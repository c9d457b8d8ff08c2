/*
 * Checking a visit out: its payments, the customer's credit, tip,
 * forgiveness and debt, the commissions by the share that was paid, the
 * customer's visit figures and the visit's one service-revenue row in the
 * cash box (cash only). Also the bulk checkout of many visits paid in full
 * in cash. Every figure is computed before the first write, so a refusal
 * leaves nothing behind.
 */
import type { CheckoutInput } from './appointmentRequests.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { upsertCashRowByRef } from './cashPosting.ts';
import { checkoutActivityParts, checkoutFigures, commissionOf, debtBarberShares, paymentSyp } from './checkoutMath.ts';
import { availableCredit, type CreditAppointment } from './credit.ts';
import { todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { sypCurrency } from './money.ts';
import { actingUserId, definedOnly, findById, nameOf, numberOf, textOf } from './rowReaders.ts';
import { walkInCustomerId } from './vocabulary.ts';
import { rowsOfVisit } from './visitRows.ts';

export type FirstCheckoutInput = CheckoutInput & { readonly appointment_id: string };

export interface CheckoutSlice {
  /** Refused with "APPOINTMENT_NOT_LOADED" unless the visit is among the selected day's. */
  completeAppointment(input: FirstCheckoutInput): Promise<void>;
  /** Gives how many were completed; visits already completed are left alone. */
  bulkCompleteAppointments(ids: readonly string[]): Promise<number>;
}

/** The walk-in customer and a visit without a customer hold no credit account. */
export const holdsCredit = (customerId: unknown): customerId is string =>
  typeof customerId === 'string' && customerId !== '' && customerId !== walkInCustomerId;

const creditVisit = (row: Row): CreditAppointment => ({
  id: String(row.id),
  customer_id: textOf(row.customer_id),
  status: textOf(row.status),
  date: textOf(row.date),
  credit_granted_syp: numberOf(row.credit_granted_syp),
  credit_applied_syp: numberOf(row.credit_applied_syp),
});

/** The customer's completed visits of every day: the rows that hold his credit account. */
export async function completedVisitsOf(adapter: StorageAdapter, customerId: string): Promise<CreditAppointment[]> {
  return (await adapter.query('appointments', { customer_id: customerId, status: 'completed' })).map(creditVisit);
}

/** The service lines of one of the day's visits. */
export const serviceRowsOf = (get: StoreGet, appointmentId: string): readonly Row[] =>
  rowsOfVisit(get().dayServiceLines, appointmentId);

export const subtotalOf = (rows: readonly Row[]): number =>
  rows.reduce((sum, row) => sum + numberOf(row.price_at_time), 0);

const nullWhenZero = (value: number): number | null => (value === 0 ? null : value);

/** The visit's one cash row: what came into the drawer for it. */
async function postServiceRevenue(get: StoreGet, appointment: Row, cash: number): Promise<void> {
  const customerName = nameOf(get().customers, appointment.customer_id);
  await upsertCashRowByRef(get().adapter, actingUserId(get), {
    type: 'service_revenue',
    amount: cash,
    currency: sypCurrency,
    exchange_rate: 1,
    date: textOf(appointment.date),
    party_name: customerName,
    ref_type: 'appointment',
    ref_id: String(appointment.id),
    notes: customerName === undefined ? 'إيراد موعد' : `إيراد موعد — ${customerName}`,
  });
}

/**
 * One more visit on the customer's figures, the walk-in customer included.
 * `counted` holds the figures already written in a run that does not refresh
 * between visits, so that a second visit of the same customer adds to them.
 */
async function countVisit(get: StoreGet, customerId: unknown, paid: number, counted?: Map<unknown, Row>): Promise<void> {
  const customer = counted?.get(customerId) ?? get().customers.find((row) => row.id === customerId);
  if (customer === undefined) return;
  const figures = {
    visit_count: numberOf(customer.visit_count) + 1,
    total_paid: numberOf(customer.total_paid) + paid,
    last_visit: todayLocalDate(),
  };
  await get().adapter.update('customers', String(customer.id), figures);
  counted?.set(customerId, { ...customer, ...figures });
}

export function createCheckoutSlice({ get }: StoreContext): CheckoutSlice {
  return {
    async completeAppointment(input) {
      const id = input.appointment_id;
      const appointment = findById(get().appointments, id);
      if (appointment === undefined) throw new Error('APPOINTMENT_NOT_LOADED');
      const { adapter } = get();
      const customerId = appointment.customer_id;
      const rows = serviceRowsOf(get, id);
      const subtotal = subtotalOf(rows);
      const carries = holdsCredit(customerId);
      const figures = checkoutFigures({
        subtotal,
        discount: input.discount,
        payments: input.payments,
        availableCredit: carries ? availableCredit(await completedVisitsOf(adapter, customerId), customerId, id) : 0,
        creditAsked: input.credit_applied_syp,
        carryAsked: input.credit_granted_syp,
        forgive: input.forgive_remainder,
        holdsCredit: carries,
      });
      const userId = actingUserId(get);

      for (const line of input.payments) {
        await adapter.insert(
          'payments',
          definedOnly({
            id: newId(),
            appointment_id: id,
            amount: line.amount,
            currency: line.currency,
            exchange_rate: line.exchange_rate,
            amount_syp: paymentSyp(line),
            method: line.method,
            received_by: userId,
            created_at: nowIso(),
          }),
        );
      }
      await adapter.update('appointments', id, {
        status: 'completed',
        total_amount: subtotal,
        discount: input.discount,
        final_amount: figures.due,
        paid_amount_syp: figures.recordedPaid,
        forgiven_amount_syp: nullWhenZero(figures.forgiven),
        credit_granted_syp: nullWhenZero(figures.creditCarried),
        credit_applied_syp: nullWhenZero(figures.creditApplied),
      });
      for (const row of rows) {
        const commission = commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate), figures.paidRatio);
        if (commission !== row.commission_amount) {
          await adapter.update('appointment_services', String(row.id), { commission_amount: commission });
        }
      }
      if (figures.debt > 0) {
        const shares = debtBarberShares(
          rows.map((row) => ({
            barber_id: row.barber_id,
            price_at_time: numberOf(row.price_at_time),
            commission_rate: numberOf(row.commission_rate),
          })),
          figures.debt,
          figures.due,
        );
        await adapter.insert(
          'debts',
          definedOnly({
            id: newId(),
            customer_id: customerId,
            appointment_id: id,
            amount: figures.debt,
            currency: sypCurrency,
            exchange_rate: 1,
            amount_syp: figures.debt,
            paid_amount: 0,
            exchange_diff_syp: 0,
            barber_shares: shares.length > 0 ? shares : undefined,
            status: 'open',
            date: todayLocalDate(),
            created_by: userId,
            created_at: nowIso(),
          }),
        );
      }
      await countVisit(get, customerId, figures.paid);
      await postServiceRevenue(get, appointment, figures.cash);
      await get().logActivity('complete', 'appointment', id, activityDetails.checkoutParts(checkoutActivityParts(figures)));
      await get().refreshAfterCheckout();
    },

    async bulkCompleteAppointments(ids) {
      const done = new Set<string>();
      const counted = new Map<unknown, Row>();
      for (const id of ids) {
        const appointment = findById(get().appointments, id);
        if (appointment === undefined || appointment.status === 'completed' || done.has(id)) continue;
        done.add(id);
        const { adapter } = get();
        const total = subtotalOf(serviceRowsOf(get, id));
        await adapter.update('appointments', id, {
          status: 'completed',
          total_amount: total,
          final_amount: total,
          paid_amount_syp: total,
          discount: 0,
        });
        await adapter.insert(
          'payments',
          definedOnly({
            id: newId(),
            appointment_id: id,
            amount: total,
            currency: sypCurrency,
            exchange_rate: 1,
            amount_syp: total,
            method: 'cash',
            received_by: actingUserId(get),
            created_at: nowIso(),
          }),
        );
        await countVisit(get, appointment.customer_id, total, counted);
        await postServiceRevenue(get, appointment, total);
        await get().logActivity('complete', 'appointment', id, activityDetails.bulkComplete(total));
      }
      await get().refreshAll();
      return done.size;
    },
  };
}
