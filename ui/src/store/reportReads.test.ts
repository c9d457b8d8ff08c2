/*
 * The period report from the host's totals against the rules over every
 * row: on random histories (years apart; pounds turned from dollars at a
 * fractional rate, so that sums depend on the order of the additions; walk-in
 * visits and visits taken over by another barber; expenses of no category or
 * of one that is gone; visits moved, cancelled and deleted, lines written
 * again, expenses, debts and payables edited and deleted), in the real host
 * and in the browser storage alike, every card and table of the report is
 * exactly what the pure rules give over the whole collections.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { computeProfitSummary } from '../cash/profitSummary.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { barberPerformance, expenseCategoryTotals, payableTotals, periodReportOf, serviceDemand } from '../reports/reportFigures.ts';
import { completedOf, datedIn } from '../reports/visitFigures.ts';
import { IndexedDbAdapter } from '../storage/indexedDbAdapter.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { visitChangesOf, type Change } from '../testing/visitChanges.ts';
import { createAppStore } from './createAppStore.ts';
import { payModelBarbers } from './payModelFixture.ts';
import type { BarberRecord } from './records.ts';
import { quietEnvironment, stamp, useRealHost } from './testHost.ts';
import { walkInCustomerId } from './vocabulary.ts';

const host = useRealHost();

const barbers = payModelBarbers.map((row) => ({ is_active: 1, created_at: stamp, ...row })) as unknown as BarberRecord[];
const barberIds = payModelBarbers.map((row) => String(row.id));
// A service and a category stored but not in the lists on screen (gone from them) have rows.
const services: Row[] = ['cut', 'beard', 'wash'].map((id) => ({ id, name: `خدمة ${id}`, price: 5_000, created_at: stamp }));
const serviceIds = ['cut', 'beard', 'wash', 'gone'];
const categories: Row[] = ['rent', 'power', 'tools'].map((id) => ({ id, name: `تصنيف ${id}`, created_at: stamp }));

const dayOf = (random: SeededRandom): string =>
  new Date(Date.UTC(2003, 0, 1) + random.below(20 * 365) * 86_400_000).toISOString().slice(0, 10);

/** Whole pounds, or dollars turned into pounds at a rate with a fraction. */
const poundsOf = (random: SeededRandom): number =>
  random.next() < 0.7 ? 500 * (1 + random.below(40)) : (Math.round(random.next() * 5_000) / 100) * 13_000.37;

let serial = 0;
const nextId = (prefix: string): string => `${prefix}${String(serial++).padStart(5, '0')}`;

function visitOf(random: SeededRandom): Row {
  const final = poundsOf(random);
  const walkIn = random.next() < 0.3;
  return {
    id: nextId('v'), customer_id: walkIn ? walkInCustomerId : 'c1', barber_id: random.pick(barberIds),
    actual_barber_id: random.next() < 0.3 ? random.pick(barberIds) : null, is_walk_in: walkIn ? 1 : 0,
    date: dayOf(random), start_time: '10:00', duration_minutes: 30,
    status: random.pick(['completed', 'completed', 'completed', 'booked', 'cancelled']), total_amount: final, final_amount: final,
    paid_amount_syp: random.next() < 0.2 ? null : random.pick([final, final / 3, 0]), created_at: stamp,
  };
}

function linesOf(random: SeededRandom, visitId: unknown): Row[] {
  return Array.from({ length: 1 + random.below(3) }, () => {
    const price = poundsOf(random);
    return {
      id: nextId('l'), appointment_id: visitId, service_id: random.pick(serviceIds),
      barber_id: random.next() < 0.1 ? null : random.pick(barberIds), price_at_time: price, commission_rate: 40,
      commission_amount: price * 0.4, created_at: stamp,
    };
  });
}

/** Expenses, debts, payables and attendance; in some histories expenses of no category and of a gone one alike. */
function recordsOf(random: SeededRandom): Record<string, Row[]> {
  const unknownCategories = random.next() < 0.5 ? [null] : [null, 'gone'];
  const rows = (count: number, make: (date: string) => Row): Row[] =>
    Array.from({ length: count }, () => ({ created_at: stamp, ...make(dayOf(random)) }));
  return {
    expenses: rows(300, (date) => ({
      id: nextId('e'), category_id: random.next() < 0.15 ? random.pick(unknownCategories) : random.pick(['rent', 'power', 'tools']),
      notes: 'مصروف', amount: 10, currency: 'SYP', amount_syp: poundsOf(random), date,
    })),
    debts: rows(80, (date) => ({
      id: nextId('d'), customer_id: 'c1', amount: 10, amount_syp: 130_000, paid_amount: 0, status: 'open',
      exchange_diff_syp: random.next() < 0.5 ? 0 : poundsOf(random) * random.pick([1, -1]), date,
    })),
    payables: rows(40, (date) => ({
      id: nextId('p'), party_name: 'مورد', amount: 10, currency: 'USD', amount_syp: poundsOf(random), paid_amount: random.pick([0, 5, 10]),
      status: random.pick(['open', 'paid']), exchange_diff_syp: random.next() < 0.5 ? 0 : poundsOf(random) * random.pick([1, -1]), date,
    })),
    attendance: rows(200, (date) => ({
      id: nextId('t'), barber_id: random.pick(barberIds), date, check_in: '09:00', check_out: '17:00',
      status: random.pick(['present', 'late', 'absent', 'leave_paid', 'leave_unpaid']),
    })),
  };
}

function changesOf(random: SeededRandom, visits: readonly Row[], lines: readonly Row[], records: Record<string, Row[]>): Change[] {
  const edit = () => random.pick<Row>([
    { date: dayOf(random) }, { status: random.pick(['completed', 'cancelled']) }, { paid_amount_syp: poundsOf(random) },
    { actual_barber_id: random.pick(barberIds) }, { is_walk_in: 1 },
  ]);
  const changes = visitChangesOf(random, visits, lines, edit, linesOf);
  for (const [collection, rows] of Object.entries(records)) {
    for (const row of rows) {
      const roll = random.next();
      if (roll < 0.05) changes.push((adapter) => adapter.delete(collection, String(row.id)));
      else if (roll < 0.1) changes.push((adapter) => adapter.update(collection, String(row.id), { date: dayOf(random) }));
    }
  }
  return changes;
}

const collections = ['appointments', 'appointment_services', 'expenses', 'debts', 'payables', 'attendance'] as const;

async function everyRow(adapter: StorageAdapter): Promise<Record<(typeof collections)[number], Row[]>> {
  const [appointments, lines, expenses, debts, payables, attendance] = await Promise.all(collections.map((name) => adapter.getAll(name)));
  return {
    appointments: appointments ?? [], appointment_services: lines ?? [], expenses: expenses ?? [], debts: debts ?? [],
    payables: payables ?? [], attendance: attendance ?? [],
  };
}

const periods: readonly PeriodRange[] = [
  { from: '2000-01-01', to: '2026-12-16' },
  { from: '2010-01-01', to: '2010-12-31' },
  { from: '2012-02-01', to: '2012-02-29' },
  { from: '2015-02-10', to: '2014-02-10' },
  { from: '2007-03-05', to: '2007-03-05' },
];

describe('the period report from the host', () => {
  it.each([31, 32])('shows every figure the rules give over all rows, on the host and in the browser (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    globalThis.indexedDB = new IDBFactory();
    const adapters: [string, StorageAdapter][] = [['host', host.adapter], ['browser', new IndexedDbAdapter()]];
    const visits = Array.from({ length: 1_200 }, () => visitOf(random));
    const lines = visits.flatMap((visit) => linesOf(random, visit.id));
    const records = recordsOf(random);
    for (const [, adapter] of adapters) {
      await adapter.initialize();
      await adapter.bulkInsert('barbers', barbers as unknown as Row[]);
      await adapter.bulkInsert('services', [...services, { id: 'gone', name: 'قديمة', price: 1, created_at: stamp }]);
      await adapter.bulkInsert('expense_categories', [...categories, { id: 'gone', name: 'قديم', created_at: stamp }]);
      await adapter.bulkInsert('customers', ['c1', walkInCustomerId].map((id) => ({ id, name: 'زبون', created_at: stamp })));
      await adapter.bulkInsert('appointments', visits);
      await adapter.bulkInsert('appointment_services', lines);
      for (const [collection, rows] of Object.entries(records)) await adapter.bulkInsert(collection, rows);
    }

    for (let round = 0; round < 2; round++) {
      if (round > 0) {
        const changes = changesOf(random, visits, lines, records);
        for (const [, adapter] of adapters) for (const change of changes) await change(adapter);
      }
      for (const [name, adapter] of adapters) {
        const store = createAppStore(adapter, quietEnvironment);
        store.setState({ expenseCategories: categories });
        const all = await everyRow(adapter);
        for (const range of periods) {
          const where = `${name} round ${round} ${range.from}..${range.to}`;
          const periodVisits = datedIn(all.appointments, range);
          const expenses = datedIn(all.expenses, range);
          const payables = datedIn(all.payables, range);
          const fromRows = {
            summary: computeProfitSummary({
              appointments: periodVisits, appointmentServices: all.appointment_services, expenses, debts: datedIn(all.debts, range),
              payables, barbers, attendance: all.attendance, ...range,
            }),
            completedCount: completedOf(periodVisits).length,
            barbers: barberPerformance(barbers, periodVisits, all.appointment_services),
            services: serviceDemand(services, periodVisits, all.appointment_services),
            expenses: expenseCategoryTotals(categories, expenses),
            payables,
            payableSums: payableTotals(payables),
          };
          const totals = await store.getState().readPeriodReport(range);
          expect(periodReportOf(totals, { barbers, services, expenseCategories: categories }, range), where).toEqual(fromRows);
        }
      }
    }
  }, 120_000);
});
