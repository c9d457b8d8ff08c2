/*
 * Checking a visit out: its payments, the customer's credit, tip,
 * forgiveness and debt, the commissions by the share that was paid, the
 * customer's visit figures and the visit's one service-revenue row in the
 * cash box (cash only). Also the bulk checkout of many visits paid in full
 * in cash. Every figure is computed before anything is written, and the rows
 * go as one batch with the activity entry: a checkout is stored whole or not
 * at all.
 */
import { actingUserId } from './actingUser.ts';
import type { CheckoutInput } from './appointmentRequests.ts';
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { type CashPosting, cashRowByRefSteps, cashRowsByRef, upsertCashRowSteps } from './cashPosting.ts';
import {
  type CheckoutFigures,
  checkoutActivityParts,
  checkoutFigures,
  commissionOf,
  debtBarberShares,
  paymentSyp,
} from './checkoutMath.ts';
import { availableCredit, type CreditAppointment } from './credit.ts';
import { todayLocalDate } from './dates.ts';
import { newId, nowIso } from './ids.ts';
import { sypCurrency } from './money.ts';
import { definedOnly, findById, nameOf, numberOf, textOf } from './rowReaders.ts';
import { walkInCustomerId } from './vocabulary.ts';
import { rowsOfVisit } from './visitRows.ts';
import { incrementStep, insertStep, updateStep } from './writeSteps.ts';
import type { CheckoutSlice } from './sliceTypes.ts';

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
function serviceRevenuePosting(appointment: Row, customerName: string | undefined, cash: number): CashPosting {
  return {
    type: 'service_revenue',
    amount: cash,
    currency: sypCurrency,
    exchange_rate: 1,
    date: textOf(appointment.date),
    party_name: customerName,
    ref_type: 'appointment',
    ref_id: String(appointment.id),
    notes: customerName === undefined ? 'إيراد موعد' : `إيراد موعد — ${customerName}`,
  };
}

/**
 * One more visit on the customer's figures, the walk-in customer included:
 * added to what his row holds when the batch runs, never to the page's copy.
 */
const countVisitStep = (customer: Row, paid: number): WriteStep =>
  incrementStep('customers', String(customer.id), { visit_count: 1, total_paid: paid }, { last_visit: todayLocalDate() });

/**
 * What a checkout is computed from: the rows as they stand before its steps,
 * or, in a correction, as the reversal's steps leave them.
 */
export interface CheckoutBasis {
  readonly appointment: Row;
  readonly serviceRows: readonly Row[];
  readonly customer: Row | undefined;
  readonly customerName: string | undefined;
  /** The visit's rows in the cash box. */
  readonly cashRows: readonly Row[];
  readonly availableCredit: number;
  readonly userId: string | undefined;
}

export interface CheckoutPlan {
  readonly steps: WriteStep[];
  readonly figures: CheckoutFigures;
  /** The debt the checkout leaves, as its step writes it. */
  readonly debt: Row | undefined;
}

export function checkoutSteps(basis: CheckoutBasis, input: CheckoutInput): CheckoutPlan {
  const { appointment, serviceRows, userId } = basis;
  const id = String(appointment.id);
  const customerId = appointment.customer_id;
  const subtotal = subtotalOf(serviceRows);
  const carries = holdsCredit(customerId);
  const figures = checkoutFigures({
    subtotal,
    discount: input.discount,
    payments: input.payments,
    availableCredit: carries ? basis.availableCredit : 0,
    creditAsked: input.credit_applied_syp,
    carryAsked: input.credit_granted_syp,
    forgive: input.forgive_remainder,
    holdsCredit: carries,
  });
  const steps: WriteStep[] = input.payments.map((line) =>
    insertStep(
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
    ),
  );
  steps.push(
    updateStep('appointments', id, {
      status: 'completed',
      total_amount: subtotal,
      discount: input.discount,
      final_amount: figures.due,
      paid_amount_syp: figures.recordedPaid,
      forgiven_amount_syp: nullWhenZero(figures.forgiven),
      credit_granted_syp: nullWhenZero(figures.creditCarried),
      credit_applied_syp: nullWhenZero(figures.creditApplied),
    }),
  );
  for (const row of serviceRows) {
    const commission = commissionOf(numberOf(row.price_at_time), numberOf(row.commission_rate), figures.paidRatio);
    if (commission !== row.commission_amount) {
      steps.push(updateStep('appointment_services', String(row.id), { commission_amount: commission }));
    }
  }
  let debt: Row | undefined;
  if (figures.debt > 0) {
    const shares = debtBarberShares(
      serviceRows.map((row) => ({
        barber_id: row.barber_id,
        price_at_time: numberOf(row.price_at_time),
        commission_rate: numberOf(row.commission_rate),
      })),
      figures.debt,
      figures.due,
    );
    debt = definedOnly({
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
    });
    steps.push(insertStep('debts', debt));
  }
  if (basis.customer !== undefined) steps.push(countVisitStep(basis.customer, figures.paid));
  steps.push(
    ...cashRowByRefSteps(basis.cashRows, userId, serviceRevenuePosting(appointment, basis.customerName, figures.cash)),
  );
  return { steps, figures, debt };
}

/** The basis of the loaded visit as it is stored now. */
export async function checkoutBasisOf(get: StoreGet, appointment: Row): Promise<CheckoutBasis> {
  const { adapter, customers } = get();
  const id = String(appointment.id);
  const customerId = appointment.customer_id;
  const [credit, cashRows] = await Promise.all([
    holdsCredit(customerId) ? completedVisitsOf(adapter, customerId).then((visits) => availableCredit(visits, customerId, id)) : 0,
    cashRowsByRef(adapter, 'appointment', id),
  ]);
  return {
    appointment,
    serviceRows: serviceRowsOf(get, id),
    customer: customers.find((row) => row.id === customerId),
    customerName: nameOf(customers, customerId),
    cashRows,
    availableCredit: credit,
    userId: actingUserId(get),
  };
}

export const checkoutActivityStep = (get: StoreGet, id: string, figures: CheckoutFigures): WriteStep =>
  activityStep(get, 'complete', 'appointment', id, activityDetails.checkoutParts(checkoutActivityParts(figures)));

export function createCheckoutSlice({ get }: StoreContext): CheckoutSlice {
  return {
    async completeAppointment(input) {
      const id = input.appointment_id;
      const appointment = findById(get().appointments, id);
      if (appointment === undefined) throw new Error('APPOINTMENT_NOT_LOADED');
      const { steps, figures } = checkoutSteps(await checkoutBasisOf(get, appointment), input);
      await get().commitSteps([...steps, checkoutActivityStep(get, id, figures)]);
      await get().refreshAfterCheckout();
    },

    async bulkCompleteAppointments(ids) {
      const done = new Set<string>();
      const steps: WriteStep[] = [];
      const { adapter } = get();
      const userId = actingUserId(get);
      for (const id of ids) {
        const appointment = findById(get().appointments, id);
        if (appointment === undefined || appointment.status === 'completed' || done.has(id)) continue;
        done.add(id);
        const total = subtotalOf(serviceRowsOf(get, id));
        steps.push(
          updateStep('appointments', id, {
            status: 'completed',
            total_amount: total,
            final_amount: total,
            paid_amount_syp: total,
            discount: 0,
          }),
          insertStep(
            'payments',
            definedOnly({
              id: newId(),
              appointment_id: id,
              amount: total,
              currency: sypCurrency,
              exchange_rate: 1,
              amount_syp: total,
              method: 'cash',
              received_by: userId,
              created_at: nowIso(),
            }),
          ),
        );
        const customerId = appointment.customer_id;
        const customer = get().customers.find((row) => row.id === customerId);
        if (customer !== undefined) steps.push(countVisitStep(customer, total));
        const posting = serviceRevenuePosting(appointment, nameOf(get().customers, customerId), total);
        steps.push(
          ...(await upsertCashRowSteps(adapter, userId, posting)),
          activityStep(get, 'complete', 'appointment', id, activityDetails.bulkComplete(total)),
        );
      }
      await get().commitSteps(steps);
      await get().refreshAll();
      return done.size;
    },
  };
}
