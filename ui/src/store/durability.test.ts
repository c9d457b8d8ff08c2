/*
 * Durability: the host is killed (SIGKILL) at a random moment of a workload
 * of bookings, checkouts, corrections and debt payments driven through the
 * store, fifty times over one data folder. After each restart every visit
 * must be whole or untouched: its rows agree with one another.
 */
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import { DesktopAdapter } from '../storage/desktopAdapter.ts';
import { startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { rowDisagreements, type VisitRows } from '../testing/visitAgreement.ts';
import { type AppStore, createAppStore } from './createAppStore.ts';
import { numberOf } from './rowReaders.ts';
import { quietEnvironment } from './testHost.ts';
import { manager, twoServices, visitDay, visitStore } from './visitFixture.ts';

const kills = 50;
/** The longest a workload runs before its kill. */
const maxRunMs = 250;

/** Refusals the workload may meet by chance: they write nothing. */
const expectedRefusals = /^(CORRECTION_WOULD_OVERPAY|CREDIT_REVERSAL_WOULD_STRAND)/;

interface Running {
  runner: HostRunner;
  uninstall: () => void;
  adapter: DesktopAdapter;
}

async function start(dataHome: string): Promise<Running> {
  const runner = await startHostRunner({ dataHome });
  const uninstall = runner.installAsBridge();
  const adapter = new DesktopAdapter();
  await adapter.initialize();
  return { runner, uninstall, adapter };
}

async function storeOver(adapter: DesktopAdapter): Promise<AppStore> {
  const store = createAppStore(adapter, quietEnvironment);
  store.setState({ selectedDate: visitDay, currentUser: manager });
  await store.getState().refreshAll();
  return store;
}

const lines = (random: SeededRandom): CheckoutPaymentLine[] =>
  Array.from({ length: 1 + random.below(2) }, () => ({
    amount: 100 * random.below(12),
    currency: 'SYP',
    exchange_rate: 1,
    method: random.pick(['cash', 'cash', 'card'] as const),
  }));

/** One action of the workload, or nothing when there is nothing for it to act on. */
async function act(store: AppStore, random: SeededRandom): Promise<void> {
  const state = store.getState();
  const booked = state.appointments.filter((row) => row.status !== 'completed');
  const completed = state.appointments.filter((row) => row.status === 'completed');
  const open = state.openDebts;
  const choice = random.below(4);
  if (choice === 0 || booked.length === 0) {
    await state.addAppointment({
      customer_id: random.pick(['sami', 'hadi']),
      barber_id: null,
      date: visitDay,
      start_time: '10:00',
      duration_minutes: 0,
      source: 'walk_in',
      services: random.below(2) === 0 ? twoServices : twoServices.slice(0, 1),
    });
  } else if (choice === 1) {
    await state.completeAppointment({
      appointment_id: String(random.pick(booked).id),
      discount: random.pick([0, 0, 200]),
      payments: lines(random),
      forgive_remainder: random.below(4) === 0,
    });
  } else if (choice === 2 && completed.length > 0) {
    await state.correctAppointmentCompletion(String(random.pick(completed).id), { discount: 0, payments: lines(random) });
  } else if (open.length > 0) {
    const debt = random.pick(open);
    const left = numberOf(debt.amount) - numberOf(debt.paid_amount);
    await state.payDebt(String(debt.id), 1 + random.below(left), 1);
  }
}

/** Runs actions until the host goes; a fault before the kill fails the test. */
async function workload(store: AppStore, random: SeededRandom, killed: () => boolean): Promise<number> {
  let done = 0;
  for (;;) {
    try {
      await act(store, random);
      done += 1;
    } catch (error) {
      if (killed()) return done;
      if (typeof error === 'string' && expectedRefusals.test(error)) continue;
      if (error instanceof Error && expectedRefusals.test(error.message)) continue;
      throw error;
    }
  }
}

const readRows = async (adapter: DesktopAdapter): Promise<VisitRows> => {
  const names = ['appointments', 'appointment_services', 'payments', 'debts', 'cash_transactions', 'pay_adjustments', 'customers'] as const;
  const rows = await Promise.all(names.map((name) => adapter.getAll(name)));
  return Object.fromEntries(names.map((name, i) => [name, rows[i] ?? []])) as unknown as VisitRows;
};

it(`keeps every visit whole through ${kills} kills of the host`, { timeout: 180_000 }, async () => {
  const seed = Date.now() >>> 0;
  const random = seededRandom(seed);
  const dataHome = await mkdtemp(join(tmpdir(), 'kavelo-durability-'));
  let running = await start(dataHome);
  try {
    const adapter = running.adapter;
    await visitStore({ host: running.runner, adapter, store: () => createAppStore(adapter, quietEnvironment) });
    let actions = 0;
    for (let round = 1; round <= kills; round += 1) {
      const store = await storeOver(running.adapter);
      let killed = false;
      const run = workload(store, random, () => killed);
      await new Promise((resolve) => setTimeout(resolve, random.below(maxRunMs)));
      killed = true;
      await running.runner.kill();
      running.uninstall();
      actions += await run;
      running = await start(dataHome);
      expect(rowDisagreements(await readRows(running.adapter)), `seed ${seed}, after kill ${round}`).toEqual([]);
    }
    const rows = await readRows(running.adapter);
    // The kills must have met a workload that did each kind of write.
    expect(actions).toBeGreaterThan(kills);
    expect(rows.appointments.some((row) => row.status === 'completed')).toBe(true);
    expect(rows.cash_transactions.some((row) => row.type === 'debt_collection')).toBe(true);
  } finally {
    running.uninstall();
    await running.runner.close();
    await rm(dataHome, { recursive: true, force: true });
  }
});
