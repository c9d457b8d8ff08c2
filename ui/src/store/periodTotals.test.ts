/*
 * The host's totals of long periods against the rules over every row: on
 * random histories (years apart, pounds and amounts turned from dollars at
 * a fractional rate, so that sums depend on the order of the additions;
 * visits moved, cancelled and deleted, lines written again, staff records
 * deleted), in the real host and in the browser storage alike, every
 * barber's pay, his statement from the host's figures of his lines, and the
 * barbers' summary from the totals, and the customers' split and ranking
 * from the totals, are exactly what the pure rules give over the whole
 * collections.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { customerRanking, rankingRows, statementSummary, summaryOfTotals } from '../reports/customerStatement.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { barberStatement, barberStatementOfReads, payOfTotals, statementSummary as barbersSummary, statementSummaryOfTotals, type StatementData } from '../staff/barberStatement.ts';
import { IndexedDbAdapter } from '../storage/indexedDbAdapter.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { visitChangesOf, type Change } from '../testing/visitChanges.ts';
import { windowedStatement } from '../testing/statementWindows.ts';
import { createAppStore } from './createAppStore.ts';
import { payModelBarbers } from './payModelFixture.ts';
import { quietEnvironment, stamp, useRealHost } from './testHost.ts';
import { walkInCustomerId } from './vocabulary.ts';

const host = useRealHost();

// The last one has no rows at all.
const barbers: Row[] = [...payModelBarbers, { id: 'b5', name: 'بلا عمل', pay_model: 'daily', fixed_wage: 5_000, work_days: '[]' }]
  .map((row) => ({ is_active: 1, created_at: stamp, ...row }));
const barberIds = payModelBarbers.map((row) => String(row.id));
const customerIds = [walkInCustomerId, 'c1', 'c2', 'c3', 'c4', 'c5'];

const dayOf = (random: SeededRandom): string =>
  new Date(Date.UTC(2019, 0, 1) + random.below(8 * 365) * 86_400_000).toISOString().slice(0, 10);

/** Whole pounds, or dollars turned into pounds at a rate with a fraction. */
const poundsOf = (random: SeededRandom): number =>
  random.next() < 0.7 ? 500 * (1 + random.below(40)) : (Math.round(random.next() * 5_000) / 100) * 13_000.37;

let serial = 0;
const nextId = (prefix: string): string => `${prefix}${String(serial++).padStart(5, '0')}`;

function visitOf(random: SeededRandom): Row {
  const status = random.pick(['completed', 'completed', 'completed', 'booked', 'cancelled']);
  const final = poundsOf(random);
  return {
    id: nextId('v'), customer_id: random.pick(customerIds), barber_id: random.pick(barberIds), date: dayOf(random),
    start_time: '10:00', duration_minutes: 30, status, total_amount: final, final_amount: final,
    paid_amount_syp: random.next() < 0.2 ? null : random.pick([final, final / 3, 0]), created_at: stamp,
  };
}

function linesOf(random: SeededRandom, visitId: unknown): Row[] {
  return Array.from({ length: 1 + random.below(3) }, () => {
    const price = poundsOf(random);
    return {
      id: nextId('l'), appointment_id: visitId, service_id: 'cut', barber_id: random.next() < 0.1 ? null : random.pick(barberIds),
      price_at_time: price, commission_rate: 40, commission_amount: price * 0.4, created_at: stamp,
    };
  });
}

function staffRowsOf(random: SeededRandom): Record<string, Row[]> {
  const emptySources = random.next() < 0.5;
  const rows = (count: number, make: (date: string) => Row): Row[] =>
    Array.from({ length: count }, () => ({ created_at: stamp, ...make(dayOf(random)) }));
  return {
    attendance: rows(200, (date) => ({
      id: nextId('t'), barber_id: random.pick(barberIds), date, check_in: '09:00', check_out: '17:00',
      status: random.pick(['present', 'late', 'absent', 'leave_paid', 'leave_unpaid']),
    })),
    pay_adjustments: rows(80, (date) => {
      const source = random.next();
      return {
        id: nextId('p'), barber_id: random.pick(barberIds), date, kind: random.pick(['reward', 'penalty']), amount: poundsOf(random),
        // An empty source, which the store never writes, in some histories: the rule counts it as entered by hand.
        ...(source < 0.3 ? { ref_type: 'debt', ref_id: 'd1' } : emptySources && source < 0.35 ? { ref_type: '' } : {}),
      };
    }),
    cash_transactions: rows(150, (date) => {
      const pounds = poundsOf(random);
      return {
        id: nextId('x'), type: random.pick(['barber_payment', 'barber_payment', 'expense']), direction: 'out', amount: pounds,
        amount_syp: pounds, ref_id: random.pick(barberIds), date,
      };
    }),
    advances: rows(8, (date) => ({
      id: nextId('a'), barber_id: random.pick(barberIds), amount: 5_000, amount_syp: 5_000, remaining: random.pick([0, 2_000, 5_000]), date,
    })),
  };
}

function changesOf(random: SeededRandom, visits: readonly Row[], lines: readonly Row[], staff: Record<string, Row[]>): Change[] {
  const edit = () => random.pick([{ date: dayOf(random) }, { status: random.pick(['completed', 'cancelled']) }, { paid_amount_syp: poundsOf(random) }]);
  const changes = visitChangesOf(random, visits, lines, edit, linesOf);
  for (const [collection, rows] of Object.entries(staff)) {
    for (const row of rows.filter(() => random.next() < 0.05)) changes.push((adapter) => adapter.delete(collection, String(row.id)));
  }
  const more = Array.from({ length: 40 }, () => visitOf(random));
  const moreLines = more.flatMap((visit) => linesOf(random, visit.id));
  changes.push(async (adapter) => {
    await adapter.bulkInsert('appointments', more);
    await adapter.bulkInsert('appointment_services', moreLines);
  });
  return changes;
}

async function everyRow(adapter: StorageAdapter): Promise<StatementData> {
  const [appointments, appointmentServices, attendance, payAdjustments, cashTransactions, advances] = await Promise.all(
    ['appointments', 'appointment_services', 'attendance', 'pay_adjustments', 'cash_transactions', 'advances'].map((name) => adapter.getAll(name)),
  );
  return {
    appointments: appointments ?? [], appointmentServices: appointmentServices ?? [], attendance: attendance ?? [],
    payAdjustments: payAdjustments ?? [], cashTransactions: cashTransactions ?? [], advances: advances ?? [],
    debts: [], openDebts: [], customers: [], services: [],
  };
}

const periods: readonly PeriodRange[] = [
  { from: '2000-01-01', to: '2026-12-16' },
  { from: '2022-01-01', to: '2022-12-31' },
  { from: '2024-02-01', to: '2024-02-29' },
  { from: '2025-02-10', to: '2024-02-10' },
  { from: '', to: '2023-06-30' },
];

describe('the totals of long periods', () => {
  it.each([21, 22])('give every figure the rules give over all rows, on the host and in the browser (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    globalThis.indexedDB = new IDBFactory();
    const adapters: [string, StorageAdapter][] = [['host', host.adapter], ['browser', new IndexedDbAdapter()]];
    const visits = Array.from({ length: 1_200 }, () => visitOf(random));
    const lines = visits.flatMap((visit) => linesOf(random, visit.id));
    const staff = staffRowsOf(random);
    for (const [, adapter] of adapters) {
      await adapter.initialize();
      await adapter.bulkInsert('barbers', barbers);
      await adapter.insert('services', { id: 'cut', name: 'قص', price: 5_000, created_at: stamp });
      await adapter.bulkInsert('customers', customerIds.slice(1).map((id) => ({ id, name: `زبون ${id}`, created_at: stamp })));
      await adapter.bulkInsert('appointments', visits);
      await adapter.bulkInsert('appointment_services', lines);
      for (const [collection, rows] of Object.entries(staff)) await adapter.bulkInsert(collection, rows);
    }

    for (let round = 0; ; round++) {
      for (const [name, adapter] of adapters) {
        const state = createAppStore(adapter, quietEnvironment).getState();
        const all = await everyRow(adapter);
        const customers = await adapter.getAll('customers');
        for (const range of periods) {
          const { from, to } = range;
          const where = `${name} round ${round} ${from}..${to}`;
          const totals = await state.readBarberPayTotals(from, to);
          for (const barber of barbers) {
            const oracle = barberStatement(barber, from, to, all);
            const { pay } = oracle;
            const shown = { lines: 5, attendance: 5, recovered: 1, hand: 2 };
            const read = await state.readBarberStatement(String(barber.id), from, to, shown);
            expect(barberStatementOfReads(barber, from, to, read, all), `${where} ${String(barber.id)} statement`)
              .toEqual(windowedStatement(oracle, shown));
            const fromTotals = payOfTotals(barber, from, to, totals, all.advances);
            // The rows the pay was counted from are all that the totals leave out.
            expect({ ...fromTotals, barberAdvances: pay.barberAdvances }, `${where} ${String(barber.id)}`).toEqual(pay);
          }
          expect(statementSummaryOfTotals(barbers, from, to, totals, all.advances), where).toEqual(barbersSummary(barbers, from, to, () => all));

          const periodVisits = datedIn(all.appointments, range);
          const ranking = customerRanking(customers, periodVisits);
          for (const shown of [ranking.length, 3]) {
            const summary = await state.readCustomerSummary(range, shown);
            expect(summaryOfTotals(summary.totals), where).toEqual(statementSummary(periodVisits));
            expect([summary.rankedCount, rankingRows(customers, summary.ranked)], where).toEqual([ranking.length, ranking.slice(0, shown)]);
          }
        }
      }
      if (round > 0) break;
      const changes = changesOf(random, visits, lines, staff);
      for (const [, adapter] of adapters) for (const change of changes) await change(adapter);
    }
  }, 120_000);
});
