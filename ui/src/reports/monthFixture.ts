/*
 * One salon month for the report tests: January 2026 with a visit on each
 * side of it, booked and walk-in visits, a dollar debt collected at a
 * higher rate, expenses in pounds and dollars, a commission barber and a
 * daily-wage barber.
 */
import type { BarberRecord } from '../store/records.ts';
import type { Row } from '../storage/storageAdapter.ts';

export const january = { from: '2026-01-01', to: '2026-01-31' } as const;

const barber = (id: string, name: string, pay_model: string, fixed_wage: number): BarberRecord => ({
  id,
  name,
  is_active: true,
  work_days: [],
  pay_model,
  fixed_wage,
  week_start_day: 6,
  annual_leave_days: 0,
  commission_rate: pay_model === 'commission' ? 40 : 0,
});

export const barbers: BarberRecord[] = [barber('b1', 'Sami', 'commission', 0), barber('b2', 'Omar', 'daily', 20000)];

export const services: Row[] = [
  { id: 's1', name: 'Haircut', is_active: 1 },
  { id: 's2', name: 'Beard', is_active: 1 },
  { id: 's3', name: 'Colour', is_active: 1 },
];

export const appointments: Row[] = [
  // Booked visit, part left as a debt: received 30000 of 50000.
  { id: 'a1', customer_id: 'c1', barber_id: 'b1', date: '2026-01-05', status: 'completed', final_amount: 50000, paid_amount_syp: 30000, is_walk_in: 0 },
  // Walk-in visit done by the daily barber though booked on the other.
  { id: 'a2', customer_id: 'walk_in', barber_id: 'b1', actual_barber_id: 'b2', date: '2026-01-06', status: 'completed', final_amount: 20000, is_walk_in: 1 },
  // Quick service for a registered customer: walk-in by its flag.
  { id: 'a3', customer_id: 'c2', barber_id: 'b2', date: '2026-01-20', status: 'completed', final_amount: 15000, paid_amount_syp: 15000, is_walk_in: 1 },
  { id: 'a4', customer_id: 'c1', barber_id: 'b1', date: '2026-01-25', status: 'cancelled', final_amount: 40000, is_walk_in: 0 },
  { id: 'a5', customer_id: 'c2', barber_id: 'b1', date: '2026-01-31', status: 'booked', final_amount: 25000, is_walk_in: 0 },
  { id: 'dec', customer_id: 'c1', barber_id: 'b1', date: '2025-12-31', status: 'completed', final_amount: 99000, is_walk_in: 0 },
  { id: 'feb', customer_id: 'c2', barber_id: 'b2', date: '2026-02-01', status: 'completed', final_amount: 88000, is_walk_in: 0 },
];

export const appointmentServices: Row[] = [
  { id: 'l1', appointment_id: 'a1', service_id: 's1', barber_id: 'b1', price_at_time: 30000, commission_amount: 7200 },
  { id: 'l2', appointment_id: 'a1', service_id: 's2', barber_id: 'b1', price_at_time: 20000, commission_amount: 4800 },
  { id: 'l3', appointment_id: 'a2', service_id: 's1', barber_id: 'b2', price_at_time: 20000, commission_amount: 0 },
  { id: 'l4', appointment_id: 'a3', service_id: 's1', barber_id: 'b2', price_at_time: 15000, commission_amount: 0 },
  { id: 'l5', appointment_id: 'a4', service_id: 's3', barber_id: 'b1', price_at_time: 40000, commission_amount: 16000 },
  { id: 'l6', appointment_id: 'dec', service_id: 's3', barber_id: 'b1', price_at_time: 99000, commission_amount: 39600 },
  { id: 'l7', appointment_id: 'feb', service_id: 's2', barber_id: 'b2', price_at_time: 88000, commission_amount: 0 },
];

// The daily barber worked three days of January and one of February.
export const attendance: Row[] = [
  { id: 't1', barber_id: 'b2', date: '2026-01-06', status: 'present' },
  { id: 't2', barber_id: 'b2', date: '2026-01-20', status: 'late' },
  { id: 't3', barber_id: 'b2', date: '2026-01-21', status: 'present' },
  { id: 't4', barber_id: 'b2', date: '2026-01-22', status: 'absent' },
  { id: 't5', barber_id: 'b2', date: '2026-02-01', status: 'present' },
];

export const expenseCategories: Row[] = [
  { id: 'rent', name: 'Rent' },
  { id: 'supplies', name: 'Supplies' },
  { id: 'unused', name: 'Unused' },
];

export const expenses: Row[] = [
  { id: 'e1', category_id: 'rent', amount: 100000, currency: 'SYP', exchange_rate: 1, amount_syp: 100000, date: '2026-01-02', method: 'cash' },
  // 5 dollars at 13000.
  { id: 'e2', category_id: 'supplies', amount: 5, currency: 'USD', exchange_rate: 13000, amount_syp: 65000, date: '2026-01-10', method: 'transfer' },
  { id: 'e3', amount: 7000, currency: 'SYP', exchange_rate: 1, amount_syp: 7000, date: '2026-01-15', method: 'card' },
  { id: 'e4', category_id: 'unused', amount: 1000, currency: 'SYP', exchange_rate: 1, amount_syp: 1000, date: '2025-12-20', method: 'cash' },
];

export const debts: Row[] = [
  // The visit's remainder, open: 20000 of which 5000 paid.
  { id: 'd1', customer_id: 'c1', appointment_id: 'a1', amount: 20000, currency: 'SYP', exchange_rate: 1, amount_syp: 20000, paid_amount: 5000, exchange_diff_syp: 0, status: 'open', date: '2026-01-05' },
  // 10 dollars at 12000, collected in full at 13000: a gain of 10000.
  { id: 'd2', customer_id: 'c2', amount: 10, currency: 'USD', exchange_rate: 12000, amount_syp: 120000, paid_amount: 10, exchange_diff_syp: 10000, status: 'paid', date: '2026-01-12' },
  // An older dollar debt, part paid this month at another rate: its difference stays with December.
  { id: 'd3', customer_id: 'c1', amount: 4, currency: 'USD', exchange_rate: 11000, amount_syp: 44000, paid_amount: 1, exchange_diff_syp: 1500, status: 'open', date: '2025-12-10' },
];

export const payables: Row[] = [
  // 3 dollars at 12000, paid at 12500: a loss of 1500.
  { id: 'p1', party_name: 'Supplier', description: 'Gel', amount: 3, currency: 'USD', exchange_rate: 12000, amount_syp: 36000, paid_amount: 3, exchange_diff_syp: -1500, status: 'paid', date: '2026-01-08' },
  // A legacy row with pounds only.
  { id: 'p2', party_name: 'Landlord', amount_syp: 50000, paid_amount: 20000, status: 'open', date: '2026-01-09' },
];
