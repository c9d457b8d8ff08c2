import { expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { barberStatement, statementSummary, type StatementData } from './barberStatement.ts';

const noRows = { appointments: [], appointmentServices: [], attendance: [], payAdjustments: [], cashTransactions: [], debts: [] };
const barber: Row = { id: 'b1', pay_model: 'weekly', fixed_wage: 70_000, work_days: [1, 2, 3, 4, 5, 6, 0], start_time: '09:00', end_time: '17:00', break_minutes: 60 };
const data: StatementData = {
  appointments: [{ id: 'a1', date: '2026-12-14', status: 'completed', customer_id: 'c1', final_amount: 10_000, paid_amount_syp: 10_000 }],
  appointmentServices: [{ id: 's1', appointment_id: 'a1', barber_id: 'b1', service_id: 'cut', price_at_time: 10_000, commission_rate: 10, commission_amount: 1_000 }],
  attendance: [
    { barber_id: 'b1', date: '2026-12-15', status: 'present', check_in: '09:00', check_out: '18:00' },
    { barber_id: 'b1', date: '2026-12-14', status: 'absent' },
  ],
  payAdjustments: [
    { barber_id: 'b1', date: '2026-12-14', kind: 'reward', amount: 300, ref_type: 'debt' },
    { barber_id: 'b1', date: '2026-12-13', kind: 'penalty', amount: 200 },
  ],
  advances: [],
  debts: [],
  openDebts: [],
  customers: [{ id: 'c1', name: 'خالد' }],
  services: [{ id: 'cut', name: 'قص' }],
  cashTransactions: [
    { type: 'barber_payment', ref_id: 'b1', date: '2026-12-18', amount_syp: 50_000 },
    { type: 'barber_payment', ref_id: 'b1', date: '2026-12-19', amount_syp: 7_000 },
  ],
};

it('gathers one barber statement for a pay week, with the payouts of that week only', () => {
  // Saturday 12 to Friday 18 December 2026: one week, one absence at a seventh of the wage.
  const statement = barberStatement(barber, '2026-12-12', '2026-12-18', data);
  expect(statement.pay).toMatchObject({ wageWeeks: 1, weeklyDeduction: 10_000, dues: 61_000, netDue: 61_100, paidToBarber: 50_000, outstandingDue: 11_100 });
  expect(statement.totals).toEqual({ billed: 10_000, received: 10_000, commission: 1_000, deferred: 0 });
  expect(statement.attendance.map(({ row, worked, required, difference }) => [row.date, worked, required, difference])).toEqual([
    ['2026-12-14', undefined, 420, undefined],
    ['2026-12-15', 540, 420, 120],
  ]);
  expect(statement.recoveredAdjustments).toHaveLength(1);
  expect(statement.handAdjustments).toHaveLength(1);
  expect(statementSummary([barber, { id: 'b2' }], '2026-12-12', '2026-12-18', (id) => (id === 'b1' ? data : { ...data, ...noRows })))
    .toMatchObject({ total: 61_100 });
});
