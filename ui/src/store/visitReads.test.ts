/*
 * The reads of other days' visits against the figures' own rules over every
 * row: on random histories on the real host (several years, pounds and
 * dollars, visits moved and deleted, lines written again, periods of more
 * visits than one read takes), each page's figures from its period's or its
 * customer's rows are exactly those from the whole collections, and the
 * store's day holds exactly the day's lines and payments.
 */
import { describe, expect, it } from 'vitest';
import { computeProfitSummary } from '../cash/profitSummary.ts';
import { dayFigures } from '../reports/dashboardFigures.ts';
import { customerRanking, debtDescription, rankingRows, statementSummary, summaryOfTotals, visitLines } from '../reports/customerStatement.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { barberPerformance, periodReportOf, serviceDemand } from '../reports/reportFigures.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { barberStatement, type StatementData } from '../staff/barberStatement.ts';
import type { DesktopAdapter } from '../storage/desktopAdapter.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { creditAppointmentOf, customerCreditHistory } from './credit.ts';
import { linkedCustomerIds } from './customerActions.ts';
import { normaliseBarber } from './refresh.ts';
import { stamp, useRealHost } from './testHost.ts';
import { walkInCustomerId } from './vocabulary.ts';

const host = useRealHost();

const customerIds = [walkInCustomerId, 'c1', 'c2', 'c3', 'c4', 'c5'];
const barberRows: Row[] = [
  { id: 'b1', name: 'سامر', commission_rate: 40, created_at: stamp },
  { id: 'b2', name: 'رامي', commission_rate: 50, pay_model: 'daily', fixed_wage: 20_000, created_at: stamp },
  { id: 'b3', name: 'Karim', commission_rate: 30, pay_model: 'monthly', fixed_wage: 900_000, created_at: stamp },
];
const serviceRows: Row[] = ['cut', 'beard', 'color', 'wash'].map((id, k) => ({
  id,
  name: `خدمة ${k}`,
  price: 500 * (k + 1),
  duration_minutes: 30,
  created_at: stamp,
}));
const statuses = ['booked', 'confirmed', 'completed', 'completed', 'completed', 'cancelled', 'no_show', 'in_progress'];

function dayOf(random: SeededRandom): string {
  return new Date(Date.UTC(2021, 10, 1) + random.below(5 * 365) * 86_400_000).toISOString().slice(0, 10);
}

interface History {
  readonly visits: Row[];
  readonly lines: Row[];
  readonly payments: Row[];
  readonly debts: Row[];
}

let serial = 0;
const nextId = (prefix: string): string => `${prefix}${serial++}`;

function linesFor(random: SeededRandom, visitId: string): Row[] {
  return Array.from({ length: 1 + random.below(3) }, () => {
    const service = random.pick(serviceRows);
    const price = Number(service.price) + 250 * random.below(3);
    const rate = random.pick([20, 40, 50]);
    return {
      id: nextId('l'),
      appointment_id: visitId,
      service_id: service.id,
      barber_id: random.next() < 0.1 ? null : random.pick(barberRows).id,
      price_at_time: price,
      commission_rate: rate,
      commission_amount: Math.round((price * rate) / 100),
      created_at: stamp,
    };
  });
}

function history(random: SeededRandom, count: number): History {
  const out: History = { visits: [], lines: [], payments: [], debts: [] };
  for (let k = 0; k < count; k++) {
    const id = nextId('v');
    const status = random.pick(statuses);
    const lines = linesFor(random, id);
    const total = lines.reduce((sum, line) => sum + Number(line.price_at_time), 0);
    const completed = status === 'completed';
    const paid = completed ? total - 250 * random.below(3) : null;
    const customer = random.pick(customerIds);
    out.visits.push({
      id,
      customer_id: customer,
      barber_id: random.pick(barberRows).id,
      date: dayOf(random),
      start_time: `${String(9 + random.below(10)).padStart(2, '0')}:00`,
      duration_minutes: 30,
      status,
      total_amount: total,
      final_amount: completed ? total : 0,
      paid_amount_syp: random.next() < 0.2 ? null : paid,
      is_walk_in: customer === walkInCustomerId,
      credit_granted_syp: completed && random.next() < 0.15 ? 250 * (1 + random.below(4)) : null,
      credit_applied_syp: completed && random.next() < 0.15 ? 250 * (1 + random.below(4)) : null,
      created_at: stamp,
    });
    out.lines.push(...lines);
    if (completed && paid !== null) {
      const dollars = random.next() < 0.3;
      out.payments.push({
        id: nextId('p'),
        appointment_id: id,
        amount: dollars ? Math.round((paid / 13_000) * 100) / 100 : paid,
        currency: dollars ? 'USD' : 'SYP',
        exchange_rate: dollars ? 13_000 : 1,
        amount_syp: paid,
        method: random.pick(['cash', 'card']),
        created_at: stamp,
      });
      if (paid < total && customer !== walkInCustomerId) {
        out.debts.push({
          id: nextId('d'),
          customer_id: customer,
          appointment_id: id,
          amount: total - paid,
          amount_syp: total - paid,
          paid_amount: random.pick([0, 250]),
          status: 'open',
          date: String(out.visits.at(-1)?.date),
          created_at: stamp,
        });
      }
    }
  }
  return out;
}

async function write(adapter: DesktopAdapter, rows: History): Promise<void> {
  await adapter.bulkInsert('appointments', rows.visits);
  await adapter.bulkInsert('appointment_services', rows.lines);
  await adapter.bulkInsert('payments', rows.payments);
  await adapter.bulkInsert('debts', rows.debts);
}

/** Visits moved and closed, lines written again (so stored after later visits' lines), visits deleted, new ones. */
async function edit(adapter: DesktopAdapter, random: SeededRandom): Promise<void> {
  const visits = await adapter.getAll('appointments');
  const lines = await adapter.getAll('appointment_services');
  const held = new Set((await adapter.getAll('debts')).map((debt) => debt.appointment_id));
  for (const visit of visits.filter(() => random.next() < 0.08)) {
    await adapter.update('appointments', String(visit.id), { date: dayOf(random), status: random.pick(statuses) });
  }
  for (const visit of visits.filter(() => random.next() < 0.05)) {
    await adapter.bulkDelete('appointment_services', lines.filter((line) => line.appointment_id === visit.id).map((line) => String(line.id)));
    await adapter.bulkInsert('appointment_services', linesFor(random, String(visit.id)));
  }
  const payments = await adapter.getAll('payments');
  for (const visit of visits.filter((row) => !held.has(row.id) && random.next() < 0.03)) {
    const id = String(visit.id);
    await adapter.bulkDelete('payments', payments.filter((row) => row.appointment_id === id).map((row) => String(row.id)));
    await adapter.bulkDelete('appointment_services', (await adapter.query('appointment_services', { appointment_id: id })).map((row) => String(row.id)));
    await adapter.delete('appointments', id);
  }
  await write(adapter, history(random, 60));
}

async function everyRow(adapter: DesktopAdapter): Promise<History> {
  const [visits, lines, payments, debts] = await Promise.all(
    ['appointments', 'appointment_services', 'payments', 'debts'].map((name) => adapter.getAll(name)),
  );
  return { visits: visits ?? [], lines: lines ?? [], payments: payments ?? [], debts: debts ?? [] };
}

const ranges: readonly PeriodRange[] = [
  { from: '2024-02-01', to: '2024-02-29' },
  { from: '2023-12-15', to: '2024-01-15' },
  { from: '2022-01-01', to: '2024-12-31' },
  { from: '0000-01-01', to: '9999-12-31' },
];

describe('reads of other days against the rules over every row', () => {
  it.each([1, 2])('give the same reports, statements and customer checks (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    const { adapter } = host;
    await adapter.initialize();
    await adapter.bulkInsert('customers', customerIds.map((id) => ({ id, name: `زبون ${id}`, created_at: stamp })));
    await adapter.bulkInsert('barbers', barberRows);
    await adapter.bulkInsert('services', serviceRows);
    await write(adapter, history(random, 1400));
    await adapter.insert('customers', { id: 'c9', name: 'بلا زيارات', created_at: stamp });
    const store = host.store();
    const barbers = barberRows.map(normaliseBarber);

    for (let round = 0; round < 2; round++) {
      const all = await everyRow(adapter);
      for (const range of ranges) {
        const whole = datedIn(all.visits, range);
        const where = JSON.stringify(range);
        // This history holds no expenses, payables or attendance.
        const report = periodReportOf(await store.getState().readPeriodReport(range), { barbers, services: serviceRows, expenseCategories: [] }, range);
        expect(report.summary, where).toEqual(computeProfitSummary({
          appointments: whole, appointmentServices: all.lines, expenses: [], debts: datedIn(all.debts, range), payables: [], barbers, attendance: [], ...range,
        }));
        expect(report.barbers, where).toEqual(barberPerformance(barbers, whole, all.lines));
        expect(report.services, where).toEqual(serviceDemand(serviceRows, whole, all.lines));
        const customers = customerIds.map((id) => ({ id }));
        const ranking = customerRanking(customers, whole);
        for (const shown of [ranking.length + 1, 2]) {
          const summary = await store.getState().readCustomerSummary(range, shown);
          expect(summaryOfTotals(summary.totals), where).toEqual(statementSummary(whole));
          expect([summary.rankedCount, rankingRows(customers, summary.ranked)], where).toEqual([ranking.length, ranking.slice(0, shown)]);
        }

        const period = await store.getState().readPeriodVisits(range);
        const held = { attendance: [], payAdjustments: [], advances: [], debts: all.debts, openDebts: all.debts, customers: [], services: serviceRows, cashTransactions: [] };
        const fromPeriod: StatementData = { ...held, ...period };
        const fromAll: StatementData = { ...held, appointments: all.visits, appointmentServices: all.lines };
        for (const barber of barbers) {
          const mine = barberStatement(barber, range.from, range.to, fromPeriod);
          const oracle = barberStatement(barber, range.from, range.to, fromAll);
          expect(mine, `${where} ${String(barber.id)}`).toEqual(oracle);
        }

        for (const customerId of customerIds.slice(1)) {
          const debts = all.debts.filter((debt) => debt.customer_id === customerId);
          const own = await store.getState().readCustomerVisits(customerId);
          expect(own.debts).toEqual(debts);
          const oracleOwn = all.visits.filter((visit) => visit.customer_id === customerId);
          expect(visitLines(datedIn(own.appointments, range), own.appointmentServices, serviceRows, all.debts)).toEqual(
            visitLines(datedIn(oracleOwn, range), all.lines, serviceRows, all.debts),
          );
          const credit = (rows: readonly Row[]) => customerCreditHistory(rows.map(creditAppointmentOf), customerId);
          expect(credit(own.appointments)).toEqual(credit(all.visits));
          expect(debts.map((debt) => debtDescription(debt, own.debtVisits))).toEqual(debts.map((debt) => debtDescription(debt, all.visits)));
        }
      }

      expect(await linkedCustomerIds(adapter)).toEqual(new Set([...all.visits, ...all.debts].map((row) => String(row.customer_id))));

      const perDay = new Map<string, number>();
      for (const visit of all.visits) perDay.set(String(visit.date), (perDay.get(String(visit.date)) ?? 0) + 1);
      const busiest = [...perDay].sort((a, b) => b[1] - a[1])[0]?.[0] ?? '';
      store.setState({ selectedDate: busiest });
      await store.getState().refreshAll();
      const state = store.getState();
      const dayIds = new Set(all.visits.filter((visit) => visit.date === busiest).map((visit) => visit.id));
      expect(state.dayServiceLines).toEqual(all.lines.filter((line) => dayIds.has(line.appointment_id)));
      expect(state.dayPayments).toEqual(all.payments.filter((payment) => dayIds.has(payment.appointment_id)));
      expect(dayFigures(state.appointments, state.dayServiceLines)).toEqual(
        dayFigures(all.visits.filter((visit) => visit.date === busiest), all.lines),
      );

      await edit(adapter, random);
    }
  }, 120_000);
});
