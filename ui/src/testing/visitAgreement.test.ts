import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { rowDisagreements, type VisitRows } from './visitAgreement.ts';

/**
 * A visit of 1,500 paid 900 in cash, its debt of 600 repaid by 200 (of
 * which barber b1 earned 53 of his 160), and a booked visit of 1,000.
 */
const whole: VisitRows = {
  customers: [{ id: 'c1', visit_count: 1, total_paid: 900 }],
  appointments: [
    { id: 'a1', customer_id: 'c1', status: 'completed', final_amount: 1500, discount: 0, paid_amount_syp: 900 },
    { id: 'a2', customer_id: 'c1', status: 'booked', final_amount: 0, discount: 0 },
  ],
  appointment_services: [
    { id: 's1', appointment_id: 'a1', price_at_time: 1000, commission_rate: 40, commission_amount: 240 },
    { id: 's2', appointment_id: 'a1', price_at_time: 500, commission_rate: 20, commission_amount: 60 },
    { id: 's3', appointment_id: 'a2', price_at_time: 1000, commission_rate: 40, commission_amount: 400 },
  ],
  payments: [{ id: 'p1', appointment_id: 'a1', amount_syp: 900, method: 'cash' }],
  debts: [
    {
      id: 'd1',
      appointment_id: 'a1',
      amount: 600,
      paid_amount: 200,
      status: 'open',
      barber_shares: JSON.stringify([{ barber_id: 'b1', amount: 160 }]),
    },
  ],
  cash_transactions: [
    { id: 't1', type: 'service_revenue', ref_type: 'appointment', ref_id: 'a1', amount: 900, amount_syp: 900 },
    { id: 't2', type: 'debt_collection', ref_type: 'debt', ref_id: 'd1', amount: 200, amount_syp: 200 },
  ],
  pay_adjustments: [{ id: 'j1', barber_id: 'b1', amount: 53, ref_type: 'debt', ref_id: 'd1' }],
};

const without = (rows: readonly Row[], id: string): Row[] => rows.filter((row) => row.id !== id);
const changed = (rows: readonly Row[], id: string, changes: Row): Row[] =>
  rows.map((row) => (row.id === id ? { ...row, ...changes } : row));

describe('rowDisagreements', () => {
  it('finds nothing in rows written whole', () => {
    expect(rowDisagreements(whole)).toEqual([]);
  });

  it.each<[string, Partial<VisitRows>, string[]]>([
    [
      'a checkout without its cash row',
      { cash_transactions: without(whole.cash_transactions, 't1') },
      ['visit a1: cash rows  for cash payments of 900'],
    ],
    ['a checkout without its debt', { debts: [] }, ['visit a1: debts  for a shortfall of 600']],
    [
      'a checkout whose commissions were not scaled',
      { appointment_services: changed(whole.appointment_services, 's1', { commission_amount: 400 }) },
      ['visit a1: commission 400, the paid share says 240'],
    ],
    [
      "a checkout the customer's figures missed",
      { customers: [{ id: 'c1', visit_count: 0, total_paid: 0 }] },
      ['customer c1: 0 visits, 1 completed', 'customer c1: paid 0, payments say 900'],
    ],
    [
      'a payment row on a visit whose figures were not written',
      { appointments: changed(whole.appointments, 'a1', { paid_amount_syp: 0 }) },
      ['visit a1: paid 0, payments and credit say 900'],
    ],
    [
      'a collection without the paid amount',
      { debts: whole.debts.map((debt) => ({ ...debt, paid_amount: 0 })) },
      ['debt d1: paid 0, collections say 200'],
    ],
    ["a collection without the barber's share", { pay_adjustments: [] }, ['debt d1: barber b1 was paid , the collections say 53']],
    [
      'a payment on a booked visit',
      { payments: [...whole.payments, { id: 'p2', appointment_id: 'a2', amount_syp: 100, method: 'card' }] },
      ['visit a2: payments on a visit not completed'],
    ],
    [
      'a booking without its service rows',
      { appointment_services: without(whole.appointment_services, 's3') },
      ['visit a2: no service rows'],
    ],
  ])('names %s', (_name, change, faults) => {
    expect(rowDisagreements({ ...whole, ...change })).toEqual(faults);
  });
});
