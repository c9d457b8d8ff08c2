/*
 * The staff pages' period reads against the pay rule and the staff records
 * over every row: on random histories in the real host (years apart, every
 * pay model, visits moved and cancelled, rows deleted, debts in dollars
 * partly paid), each barber's statement from the host's figures and the
 * window of his service rows, and the summary from the host's totals, equal
 * what the rules give over all rows, and the statements still do after
 * debts, lines and visits are written once the host keeps their figures.
 * Amounts of visits are whole pounds, as the store writes them.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { IndexedDbAdapter } from '../storage/indexedDbAdapter.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { barberStatement, barberStatementOfReads, statementSummary, statementSummaryOfTotals, type StatementData } from '../staff/barberStatement.ts';
import { hrPeriodRecords, hrReportRows, hrReportRowsOfTotals } from '../staff/hrRecords.ts';
import { payModelBarbers } from './payModelFixture.ts';
import { createAppStore } from './createAppStore.ts';
import { quietEnvironment, useRealHost } from './testHost.ts';
import type { StatementShown } from './sliceTypes.ts';
import { windowedStatement } from '../testing/statementWindows.ts';

const host = useRealHost();

const barbers = payModelBarbers;
const barberIds = barbers.map((row) => String(row.id));

function dayOf(random: SeededRandom): string {
  return new Date(Date.UTC(2023, 10, 1) + random.below(800) * 86_400_000).toISOString().slice(0, 10);
}

const stampOf = (date: string, random: SeededRandom): string =>
  `${date}T${String(8 + random.below(12)).padStart(2, '0')}:${String(random.below(60)).padStart(2, '0')}:00.000Z`;

interface History {
  appointments: Row[];
  appointmentServices: Row[];
  attendance: Row[];
  payAdjustments: Row[];
  cashTransactions: Row[];
  advances: Row[];
  debts: Row[];
}

function historyOf(random: SeededRandom, visits: number): History {
  const appointments: Row[] = [];
  const appointmentServices: Row[] = [];
  const debts: Row[] = [];
  for (let i = 0; i < visits; i++) {
    const date = dayOf(random);
    const id = `a${i}`;
    const final = 1_000 * (1 + random.below(20));
    appointments.push({
      id, customer_id: 'c1', barber_id: random.pick(barberIds), date, start_time: '10:00', duration_minutes: 30,
      status: random.pick(['completed', 'completed', 'completed', 'booked', 'cancelled']),
      final_amount: final, total_amount: final, paid_amount_syp: random.pick([final, final / 2, 0]), created_at: stampOf(date, random),
    });
    for (let n = random.below(3) + 1; n > 0; n--) {
      const price = 500 * (1 + random.below(10));
      appointmentServices.push({
        id: `l${appointmentServices.length}`, appointment_id: id, service_id: 'cut', barber_id: random.next() < 0.1 ? null : random.pick(barberIds),
        price_at_time: price, commission_rate: 20, commission_amount: price / 5, created_at: stampOf(date, random),
      });
    }
    if (random.next() < 0.05) {
      debts.push({
        id: `d${i}`, customer_id: 'c1', appointment_id: id, amount: final, amount_syp: final,
        // Some in dollars at a rate with a fraction, paid in part; two barbers' shares on some.
        ...(random.next() < 0.5
          ? { paid_amount: random.pick([0, final / 2, final]), exchange_rate: 1 }
          : { paid_amount: random.pick([0.37, 1.5, final]), exchange_rate: 1_300.7 }),
        status: random.pick(['open', 'paid']), date,
        barber_shares: JSON.stringify([
          { barber_id: random.pick(barberIds), amount: random.pick([200, 333, 1_250.5]) },
          ...(random.next() < 0.3 ? [{ barber_id: random.pick(barberIds), amount: 125 }] : []),
        ]),
        created_at: stampOf(date, random),
      });
    }
  }
  const rows = (count: number, make: (date: string, i: number) => Row): Row[] =>
    Array.from({ length: count }, (_, i) => {
      const date = dayOf(random);
      return { created_at: stampOf(date, random), ...make(date, i) };
    });
  return {
    appointments,
    appointmentServices,
    debts,
    attendance: rows(300, (date, i) => ({
      id: `t${i}`, barber_id: random.pick(barberIds), date,
      status: random.pick(['present', 'late', 'absent', 'leave_paid', 'leave_unpaid']), check_in: '09:00', check_out: '17:30',
    })),
    payAdjustments: rows(120, (date, i) => ({
      id: `p${i}`, barber_id: random.pick(barberIds), date, kind: random.pick(['reward', 'penalty']), amount: 100 * (1 + random.below(30)),
      ...(random.next() < 0.3 ? { ref_type: 'debt', ref_id: `d${i}` } : {}),
    })),
    cashTransactions: rows(200, (date, i) => ({
      id: `x${i}`, type: random.pick(['barber_payment', 'barber_payment', 'expense', 'appointment_income']), direction: 'out',
      amount: 1_000 * random.below(50), amount_syp: 1_000 * random.below(50), ref_id: random.pick(barberIds), date,
    })),
    advances: rows(10, (date, i) => ({
      id: `v${i}`, barber_id: random.pick(barberIds), amount: 5_000, amount_syp: 5_000, remaining: random.pick([0, 2_000, 5_000]), date,
    })),
  };
}

/** Later edits: visits moved or cancelled, lines, attendance and adjustments deleted. */
async function edit(random: SeededRandom, history: History): Promise<void> {
  const { adapter } = host;
  for (let i = 0; i < 40; i++) {
    const visit = random.pick(history.appointments);
    await adapter.update('appointments', String(visit.id), random.next() < 0.5 ? { date: dayOf(random) } : { status: random.pick(['completed', 'cancelled']) });
  }
  for (const [collection, rows] of [['appointment_services', history.appointmentServices], ['attendance', history.attendance], ['pay_adjustments', history.payAdjustments]] as const) {
    for (let i = 0; i < 10; i++) await adapter.delete(collection, String(random.pick(rows).id));
  }
}

/** A random history written to the host, edited after. */
async function loaded(random: SeededRandom): Promise<History> {
  const { adapter } = host;
  await adapter.initialize();
  const history = historyOf(random, 2_000);
  const created = '2023-01-01T00:00:00.000Z';
  await adapter.bulkInsert('barbers', barbers.map((row) => ({ is_active: 1, created_at: created, ...row })));
  await adapter.insert('customers', { id: 'c1', name: 'ليلى', created_at: created });
  await adapter.insert('services', { id: 'cut', name: 'قص', price: 5_000, created_at: created });
  for (const [collection, rows] of Object.entries({
    appointments: history.appointments,
    appointment_services: history.appointmentServices,
    attendance: history.attendance,
    pay_adjustments: history.payAdjustments,
    cash_transactions: history.cashTransactions,
    advances: history.advances,
    debts: history.debts,
  })) await adapter.bulkInsert(collection, rows);
  await edit(random, history);
  return history;
}

/** The store as the page reads it, what it holds, and every row the rules would be given. */
async function readNow() {
  const { adapter } = host;
  const store = host.store();
  await store.getState().refreshAll();
  const state = store.getState();
  const held = { advances: state.advances, openDebts: state.openDebts, customers: state.customers, services: state.services };
  const allDebts = await adapter.getAll('debts');
  const all: StatementData = {
    ...held,
    debts: allDebts,
    openDebts: allDebts,
    appointments: await adapter.getAll('appointments'),
    appointmentServices: await adapter.getAll('appointment_services'),
    attendance: await adapter.getAll('attendance'),
    payAdjustments: await adapter.getAll('pay_adjustments'),
    cashTransactions: await adapter.getAll('cash_transactions'),
  };
  return { state, held, all };
}

/** Whole lists, and windows of a few first rows of each. */
const statementWindows: readonly StatementShown[] = [
  { lines: 10_000, attendance: 5_000, recovered: 5_000, hand: 5_000 },
  { lines: 7, attendance: 3, recovered: 1, hand: 2 },
];

/** Every barber's statement of a period from the host, every row and a window of the first ones of each list, against the rule. */
async function expectStatements({ state, held, all }: Awaited<ReturnType<typeof readNow>>, from: string, to: string): Promise<void> {
  for (const barber of state.barbers) {
    const oracle = barberStatement(barber, from, to, all);
    for (const shown of statementWindows) {
      const read = await state.readBarberStatement(String(barber.id), from, to, shown);
      expect(barberStatementOfReads(barber, from, to, read, held), `${String(barber.id)} ${from}..${to} ${JSON.stringify(shown)}`)
        .toEqual(windowedStatement(oracle, shown));
    }
  }
}

describe('the staff period reads', () => {
  it.each([11, 12])('give every barber the statement and the summary that all rows give (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    await loaded(random);
    const now = await readNow();
    const { state, held, all } = now;
    const periods: [string, string][] = [['2000-01-01', '2026-12-16'], ['2024-01-01', '2024-12-31'], ['2024-03-01', '2024-03-31'], ['2025-02-10', '2024-02-10'], ['', '2024-06-30']];
    for (let i = 0; i < 4; i++) {
      const [a, b] = [dayOf(random), dayOf(random)].sort();
      periods.push([a ?? '', b ?? '']);
    }
    for (const [from, to] of periods) {
      await expectStatements(now, from, to);
      const totals = await state.readBarberPayTotals(from, to);
      expect(statementSummaryOfTotals(state.barbers, from, to, totals, held.advances))
        .toEqual(statementSummary(state.barbers, from, to, () => all));

      expect(hrReportRowsOfTotals(state.barbers, await state.readHrReportTotals(from, to), [], from, to))
        .toEqual(hrReportRows(state.barbers, { attendance: all.attendance, payAdjustments: all.payAdjustments, leaves: [] }, from, to));
    }

    for (const barberId of ['', 'b2']) {
      const byHand = all.payAdjustments
        .filter((row) => !row.ref_type && (barberId === '' || row.barber_id === barberId))
        .sort((a, b) => String(b.date).localeCompare(String(a.date)) || String(b.created_at).localeCompare(String(a.created_at)));
      const first = await state.readHandAdjustments(barberId, 25);
      expect(first).toEqual({ rows: byHand.slice(0, 25), more: byHand.length > 25 });
      expect(await state.readHandAdjustments(barberId, byHand.length)).toEqual({ rows: byHand, more: false });
    }
  }, 60_000);

  it('keep giving the statements that all rows give once visits, lines and debts are written after the first read', async () => {
    const random = seededRandom(13);
    const history = await loaded(random);
    const periods: [string, string][] = [['2000-01-01', '2026-12-16'], ['2024-03-01', '2024-03-31']];
    // The first read over all time is what the host keeps its figures from; the writes after it must reach them.
    for (const [from, to] of periods) await expectStatements(await readNow(), from, to);
    const { adapter } = host;
    for (const debt of history.debts) {
      await adapter.update('debts', String(debt.id), random.next() < 0.5
        ? { paid_amount: debt.amount_syp, exchange_rate: 1, status: 'paid' }
        : { paid_amount: 0.37, exchange_rate: 1_300.7 });
    }
    for (let i = 0; i < 30; i++) {
      const line = random.pick(history.appointmentServices);
      await adapter.update('appointment_services', String(line.id), { price_at_time: 500 * (1 + random.below(10)), barber_id: random.pick(barberIds) });
    }
    await edit(random, history);
    for (const [from, to] of periods) await expectStatements(await readNow(), from, to);
  }, 60_000);
});

/**
 * Staff records with odd values: fractional amounts whose totals depend on
 * the order of the additions, statuses and kinds the screens never write,
 * adjustments of repaid debts, a barber no longer active and, when asked, a
 * blank source, which counts as entered by hand.
 */
function staffRecordsOf(random: SeededRandom, blankSources: boolean): Record<'attendance' | 'pay_adjustments' | 'leaves', Row[]> {
  const ids = [...barberIds, 'gone'];
  const rows = (count: number, prefix: string, make: (date: string) => Row): Row[] =>
    Array.from({ length: count }, (_, i) => {
      const date = dayOf(random);
      return { id: `${prefix}${i}`, barber_id: random.pick(ids), created_at: stampOf(date, random), ...make(date) };
    });
  const sources = [null, null, null, 'debt', ...(blankSources ? [''] : [])];
  return {
    attendance: rows(400, 't', (date) => ({
      date, status: random.pick(['present', 'present', 'late', 'absent', 'leave_paid', 'leave_unpaid', 'sick']),
      check_in: '09:00', check_out: random.pick(['17:30', null]), notes: random.pick([null, 'زحمة']),
    })),
    pay_adjustments: rows(300, 'p', (date) => {
      const source = random.pick(sources);
      return {
        date, kind: random.pick(['reward', 'reward', 'penalty', 'bonus']),
        amount: random.pick([100 * (1 + random.below(30)), 0.1, 1e-9, 3e15, (random.below(10_000) / 100) * 13_000.37]),
        reason: random.pick([null, 'تأخير']),
        ...(source === null ? {} : { ref_type: source, ref_id: `d${random.below(50)}` }),
      };
    }),
    leaves: rows(40, 'l', (date) => ({
      kind: random.pick(['paid', 'unpaid']), from_date: date, to_date: dayOf(random), days: 1 + random.below(5),
    })),
  };
}

/** A history of staff records alone. */
const noVisits: StatementData = {
  appointments: [], appointmentServices: [], attendance: [], payAdjustments: [], advances: [], debts: [], openDebts: [],
  customers: [], services: [], cashTransactions: [],
};

const newestDateFirst = (rows: readonly Row[]): Row[] =>
  [...rows].sort((a, b) => (String(a.date) < String(b.date) ? 1 : String(a.date) > String(b.date) ? -1 : 0));

describe('the staff report from the host', () => {
  it.each([[21, false], [22, true]])(
    'gives every line and every barber window that all rows give, on the host and in the browser (seed %i, blank sources %s)',
    async (seed, blankSources) => {
      const random = seededRandom(seed);
      globalThis.indexedDB = new IDBFactory();
      const adapters: [string, StorageAdapter][] = [['host', host.adapter], ['browser', new IndexedDbAdapter()]];
      const records = staffRecordsOf(random, blankSources);
      const created = '2023-01-01T00:00:00.000Z';
      const stored: Row[] = [...barbers.map((row) => ({ is_active: 1, ...row })), { id: 'gone', name: 'قديم', is_active: 0 }];
      // Later edits: rows deleted, moved to another day, their amounts and sources changed.
      const edits = Object.entries(records).flatMap(([collection, rows]) => rows.flatMap((row) => {
        const roll = random.next();
        if (roll < 0.05) return [(adapter: StorageAdapter) => adapter.delete(collection, String(row.id))];
        if (roll < 0.1) {
          const moved = { [collection === 'leaves' ? 'from_date' : 'date']: dayOf(random) };
          return [(adapter: StorageAdapter) => adapter.update(collection, String(row.id), moved)];
        }
        if (roll < 0.15 && collection === 'pay_adjustments') {
          const changes = random.next() < 0.5 ? { amount: 0.3 } : { ref_type: random.pick([null, 'debt']) };
          return [(adapter: StorageAdapter) => adapter.update(collection, String(row.id), changes)];
        }
        return [];
      }));
      const periods: [string, string][] = [
        ['2000-01-01', '2026-12-16'], ['2024-01-01', '2024-12-31'], ['2024-03-01', '2024-03-31'], ['2025-02-10', '2024-02-10'],
        ['', '2024-06-30'], ['2024-05-05', '2024-05-05'],
      ];
      for (let i = 0; i < 3; i++) periods.push([dayOf(random), dayOf(random)].sort() as [string, string]);

      for (const [name, adapter] of adapters) {
        await adapter.initialize();
        await adapter.bulkInsert('barbers', stored.map((row) => ({ created_at: created, ...row })));
        for (const [collection, rows] of Object.entries(records)) await adapter.bulkInsert(collection, rows);
        for (const edit of edits) await edit(adapter);

        const state = createAppStore(adapter, quietEnvironment).getState();
        const all = {
          attendance: await adapter.getAll('attendance'),
          payAdjustments: await adapter.getAll('pay_adjustments'),
          leaves: await adapter.getAll('leaves'),
        };
        for (const [from, to] of periods) {
          const where = `${name} ${from}..${to}`;
          expect(hrReportRowsOfTotals(barbers, await state.readHrReportTotals(from, to), all.leaves, from, to), where)
            .toEqual(hrReportRows(barbers, all, from, to));
          for (const barber of stored) {
            const own = hrPeriodRecords(barber.id, all, from, to);
            const lists = [
              [newestDateFirst(own.attendance), state.readBarberAttendance],
              [newestDateFirst(own.adjustments), state.readBarberAdjustments],
            ] as const;
            for (const [expected, read] of lists) {
              for (const count of [3, 1 + random.below(20), 1_000]) {
                expect(await read(String(barber.id), from, to, count), `${where} ${String(barber.id)} ${count}`)
                  .toEqual({ rows: expected.slice(0, count), more: expected.length > count });
              }
            }
            // His statement's lists, oldest first with ties in stored order, a window of each.
            const statement = barberStatement(barber, from, to, { ...noVisits, attendance: all.attendance, payAdjustments: all.payAdjustments });
            for (const shown of [...statementWindows, { lines: 1, attendance: 1 + random.below(20), recovered: 1 + random.below(5), hand: 1 + random.below(20) }]) {
              const read = await state.readBarberStatement(String(barber.id), from, to, shown);
              const { attendance, recoveredAdjustments, handAdjustments, more } = barberStatementOfReads(barber, from, to, read, noVisits);
              const windowed = windowedStatement(statement, shown);
              expect({ attendance, recoveredAdjustments, handAdjustments, more }, `${where} ${String(barber.id)} statement ${JSON.stringify(shown)}`).toEqual({
                attendance: windowed.attendance,
                recoveredAdjustments: windowed.recoveredAdjustments,
                handAdjustments: windowed.handAdjustments,
                more: windowed.more,
              });
            }
          }
        }
      }
    },
    60_000,
  );
});
