import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { buildBarberStatementRows, deferredCommissionInDebts } from './statementRows.ts';

const barber: Row = { id: 'b1', name: 'سامر' };
const customers: Row[] = [{ id: 'c1', name: 'خالد' }];
const services: Row[] = [
  { id: 'cut', name: 'قص' },
  { id: 'beard', name: 'لحية' },
];

// a1 is shared with another barber and left 5,000 as a debt, 40 % of it repaid since;
// a2 has no final amount; a3 was paid in full later, in dollars.
const appointments: Row[] = [
  { id: 'a1', date: '2026-03-02', customer_id: 'c1', final_amount: 20_000, paid_amount_syp: 15_000 },
  { id: 'a2', date: '2026-03-01', customer_id: 'gone', final_amount: 0, paid_amount_syp: 3_000 },
  { id: 'a3', date: '2026-03-03', customer_id: 'c1', final_amount: 4_000, paid_amount_syp: null },
];
const completedServices: Row[] = [
  { id: 's1', appointment_id: 'a1', service_id: 'cut', price_at_time: 10_000, commission_rate: 40, commission_amount: 3_000 },
  { id: 's2', appointment_id: 'a1', service_id: 'beard', price_at_time: 6_000, commission_rate: 40, commission_amount: 1_800 },
  { id: 's3', appointment_id: 'a2', service_id: 'stopped', price_at_time: 2_000 },
  { id: 's4', appointment_id: 'a2', service_id: 'cut', price_at_time: 1_000 },
  { id: 's5', appointment_id: 'a3', service_id: 'cut', price_at_time: 4_000, commission_amount: 1_600 },
  { id: 's6', appointment_id: 'not-handed-in', service_id: 'cut', price_at_time: 9_999 },
];
const debts: Row[] = [
  {
    id: 'd1',
    appointment_id: 'a1',
    status: 'partial',
    amount_syp: 5_000,
    paid_amount: 2_000,
    exchange_rate: 1,
    barber_shares: JSON.stringify([
      { barber_id: 'b2', amount: 400 },
      { barber_id: 'b1', amount: 1_600 },
    ]),
  },
  {
    id: 'd3',
    appointment_id: 'a3',
    status: 'paid',
    amount_syp: 10_000,
    paid_amount: 10,
    exchange_rate: 1_000,
    barber_shares: [{ barber_id: 'b1', amount: 800 }],
  },
];

describe('buildBarberStatementRows', () => {
  it('splits what was paid over the barber own services and the debt share into deferred and recovered', () => {
    const rows = buildBarberStatementRows({ barber, completedServices, appointments, customers, services, debts });
    expect(rows).toEqual([
      // Same date keeps stored order; final amount 0 gives the whole paid amount to each service.
      { serviceId: 's3', date: '2026-03-01', customerName: 'زبون', serviceName: 'خدمة', billed: 2_000, received: 3_000, commissionRate: 0, commission: 0, deferredInDebt: 0, recoveredDeferred: 0 },
      { serviceId: 's4', date: '2026-03-01', customerName: 'زبون', serviceName: 'قص', billed: 1_000, received: 3_000, commissionRate: 0, commission: 0, deferredInDebt: 0, recoveredDeferred: 0 },
      // Q = 16,000 (the other barber's part of a1 is not handed in): 10/16 and 6/16 of 15,000 and of the 1,600 share.
      { serviceId: 's1', date: '2026-03-02', customerName: 'خالد', serviceName: 'قص', billed: 10_000, received: 9_375, commissionRate: 40, commission: 3_000, deferredInDebt: 600, recoveredDeferred: 400 },
      { serviceId: 's2', date: '2026-03-02', customerName: 'خالد', serviceName: 'لحية', billed: 6_000, received: 5_625, commissionRate: 40, commission: 1_800, deferredInDebt: 360, recoveredDeferred: 240 },
      // No paid amount: the final amount stands in; the repaid dollar debt is recovered in full.
      { serviceId: 's5', date: '2026-03-03', customerName: 'خالد', serviceName: 'قص', billed: 4_000, received: 4_000, commissionRate: 0, commission: 1_600, deferredInDebt: 0, recoveredDeferred: 800 },
    ]);
  });

  it('counts a debt without a SYP amount as wholly deferred and an overpaid one as wholly recovered', () => {
    const rows = buildBarberStatementRows({
      barber,
      completedServices: completedServices.slice(4, 5),
      appointments,
      customers,
      services,
      debts: [
        { appointment_id: 'a3', amount_syp: 0, paid_amount: 0, barber_shares: [{ barber_id: 'b1', amount: 100 }] },
        { appointment_id: 'a3', amount_syp: 1_000, paid_amount: 5_000, barber_shares: [{ barber_id: 'b1', amount: 50 }] },
        { appointment_id: null, amount_syp: 1_000, paid_amount: 0, barber_shares: [{ barber_id: 'b1', amount: 999 }] },
      ],
    });
    expect(rows[0]).toMatchObject({ deferredInDebt: 100, recoveredDeferred: 50 });
  });
});

describe('deferredCommissionInDebts', () => {
  it('sums the unpaid part of the barber share over debts not yet paid', () => {
    const open: Row[] = [
      ...debts,
      // 30,000 of 50,000 still open: 60 % of 1,001.
      { status: 'partial', amount_syp: 50_000, paid_amount: 10, exchange_rate: 2_000, barber_shares: [{ barber_id: 'b1', amount: 1_001 }] },
      { status: 'open', amount_syp: 0, paid_amount: 0, barber_shares: [{ barber_id: 'b1', amount: 700 }] },
      { status: 'open', amount_syp: 1_000, paid_amount: 2_000, barber_shares: [{ barber_id: 'b1', amount: 700 }] },
      { status: 'open', amount_syp: 1_000, paid_amount: 0, barber_shares: [{ barber_id: 'b2', amount: 700 }] },
      { status: 'open', amount_syp: 1_000, paid_amount: 0, barber_shares: 'not json' },
    ];
    expect(deferredCommissionInDebts(open, 'b1')).toBe(960 + 601);
    expect(deferredCommissionInDebts([], 'b1')).toBe(0);
  });
});
