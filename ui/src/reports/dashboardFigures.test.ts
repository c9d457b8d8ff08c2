import { describe, expect, it } from 'vitest';
import { barberDayCount, dayFigures, debtorsOf, openBalances } from './dashboardFigures.ts';

const day = [
  { id: 'a1', status: 'completed', paid_amount_syp: 40000, final_amount: 50000, barber_id: 'b1' },
  { id: 'a2', status: 'completed', final_amount: 25000, barber_id: 'b2', actual_barber_id: 'b1' },
  { id: 'a3', status: 'booked', barber_id: 'b1' },
  { id: 'a4', status: 'arrived', barber_id: 'b2' },
  { id: 'a5', status: 'confirmed', barber_id: 'b2' },
  { id: 'a6', status: 'in_progress', barber_id: 'b1' },
  { id: 'a7', status: 'cancelled', barber_id: 'b1' },
  { id: 'a8', status: 'no_show', actual_barber_id: 'b1' },
];

describe('dayFigures', () => {
  it('counts the day and takes revenue from what was received', () => {
    const lines = [
      { appointment_id: 'a1', commission_amount: 8000 },
      { appointment_id: 'a2', commission_amount: 5000 },
      // Not completed: no commission yet.
      { appointment_id: 'a6', commission_amount: 9999 },
      { appointment_id: 'other-day', commission_amount: 7000 },
    ];
    expect(dayFigures(day, lines)).toEqual({
      bookings: 8,
      completed: 2,
      inProgress: 1,
      waiting: 2,
      revenue: 65000,
      commissions: 13000,
    });
  });

  it('a barber counts where he is booked or did the work, never a cancelled or missed visit', () => {
    expect([barberDayCount(day, 'b1'), barberDayCount(day, 'b2'), barberDayCount(day, 'b3')]).toEqual([4, 3, 0]);
  });
});

describe('open balances', () => {
  const debts = [
    { customer_id: 'c1', status: 'open', amount: 10, currency: 'USD', exchange_rate: 100, paid_amount: 4 },
    { customer_id: 'c2', status: 'open', amount_syp: 9000, paid_amount: 1000 },
    { customer_id: 'c1', status: 'open', amount: 2000, currency: 'SYP', exchange_rate: 1, paid_amount: 0 },
    { customer_id: 'c3', status: 'paid', amount: 50000, paid_amount: 50000 },
  ];

  it('groups open debts by customer, largest first, with their count', () => {
    expect(debtorsOf(debts)).toEqual([
      { customerId: 'c2', remainderSyp: 8000, count: 1 },
      { customerId: 'c1', remainderSyp: 2600, count: 2 },
    ]);
  });

  it('totals what is still owed each way', () => {
    const payables = [
      { party_name: 'Supplier', status: 'open', amount: 20, currency: 'USD', exchange_rate: 12000, paid_amount: 5 },
      { party_name: 'Paid', status: 'paid', amount: 7, paid_amount: 7 },
    ];
    const balances = openBalances(debts, payables);
    expect([balances.openDebts.length, balances.debtsTotal, balances.openPayables.length, balances.payablesTotal]).toEqual([
      3, 10600, 1, 180000,
    ]);
  });
});
