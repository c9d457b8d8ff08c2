/*
 * Checkout speed on five busy years: `completeAppointment`, which ends with
 * `refreshAfterCheckout`, through the store, the desktop storage and the real
 * command runner. Every command the store sends is logged; replaying the log
 * through the host's dispatcher on an untouched copy of the database
 * (checkout_host replay) gives the host's own time of the same commands, and
 * the ratio of the two is what the store and the transport add.
 *
 * Run by checkout.sh, which provides the database, the runner wrapper and
 * the replay tool through the environment.
 */
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { it } from 'vitest';
import type { CheckoutInput, CheckoutPaymentLine } from '../ui/src/appointments/records.ts';
import type { HostArgs } from '../ui/src/storage/hostBridge.ts';
import { DesktopAdapter } from '../ui/src/storage/desktopAdapter.ts';
import { addDays, todayLocalDate } from '../ui/src/store/dates.ts';
import type { Row } from '../ui/src/storage/storageAdapter.ts';
import { createAppStore } from '../ui/src/store/createAppStore.ts';
import { quietEnvironment } from '../ui/src/store/testHost.ts';
import { startHostRunner } from '../ui/src/testing/hostRunner.ts';

const required = (name: string): string => {
  const value = process.env[name];
  if (value === undefined || value === '') throw new Error(`${name} is not set (run bench/checkout.sh)`);
  return value;
};

const checkouts = Number(process.env.KAVELO_BENCH_CHECKOUTS ?? '10');
const warmUp = 2;
/** The dataset's last day (it ends yesterday), so the day's appointments are a real day's. */
const day = addDays(todayLocalDate(), -1);
const stamp = `${day}T09:00:00.000Z`;

interface LoggedCommand {
  cmd: string;
  args: HostArgs;
  measured: boolean;
  ok: boolean;
}

const syp = (amount: number, method: CheckoutPaymentLine['method'] = 'cash'): CheckoutPaymentLine => ({
  amount,
  currency: 'SYP',
  exchange_rate: 1,
  method,
});

/** The mix of a salon's day: paid in cash, by card, partly on debt, in dollars with a tip. */
const inputFor = (n: number, due: number): Omit<CheckoutInput, 'appointment_id'> =>
  [
    { discount: 0, payments: [syp(due)] },
    { discount: 0, payments: [syp(due, 'card')] },
    { discount: 0, payments: [syp(Math.round(due * 0.6))] },
    { discount: 0, payments: [{ amount: Math.ceil(due / 13000) + 1, currency: 'USD', exchange_rate: 13000, method: 'cash' as const }] },
  ][n % 4] ?? { discount: 0, payments: [] };

const median = (values: readonly number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? (sorted[mid] ?? 0) : ((sorted[mid - 1] ?? 0) + (sorted[mid] ?? 0)) / 2;
};

it('checkout on five busy years', async () => {
  const host = await startHostRunner();
  const log: LoggedCommand[] = [];
  let measuring = false;
  const logged =
    (call: (name: string, args: HostArgs) => Promise<unknown>) =>
    async (name: string, args: HostArgs = {}): Promise<unknown> => {
      // Logged when sent: the runner answers in the order of arrival.
      const entry: LoggedCommand = { cmd: name, args, measured: measuring, ok: true };
      log.push(entry);
      try {
        return await call(name, args);
      } catch (error) {
        entry.ok = false;
        throw error;
      }
    };
  const hostBridge = { invoke: logged(host.invoke), invokeJson: logged(host.invokeJson) };
  Object.defineProperty(globalThis, 'window', { value: { hostBridge }, configurable: true });

  const adapter = new DesktopAdapter();
  const store = createAppStore(adapter, quietEnvironment);
  const times: number[] = [];
  const refreshTimes: number[] = [];
  try {
    await adapter.initialize();
    store.setState({ selectedDate: day });
    await store.getState().refreshAll();
    const { barbers, services, customers } = store.getState();
    const visits: Row[] = [];
    const lines: Row[] = [];
    for (let n = 0; n < warmUp + checkouts; n++) {
      const id = `bench-apt-${n}`;
      const barber = barbers[n % barbers.length];
      visits.push({
        id,
        customer_id: customers[(n * 37) % customers.length]?.id,
        barber_id: barber?.id,
        actual_barber_id: barber?.id,
        date: day,
        start_time: `${String(9 + (n % 12)).padStart(2, '0')}:00`,
        duration_minutes: 45,
        status: 'in_progress',
        created_at: stamp,
      });
      for (const k of [0, 1]) {
        const service = services[(n * 7 + k * 11) % services.length];
        const price = Number(service?.price ?? 0);
        const rate = Number(barber?.commission_rate ?? 0);
        lines.push({
          id: `bench-as-${n}-${k}`,
          appointment_id: id,
          service_id: service?.id,
          barber_id: barber?.id,
          price_at_time: price,
          commission_rate: rate,
          commission_amount: Math.round((price * rate) / 100),
          created_at: stamp,
        });
      }
    }
    await adapter.bulkInsert('appointments', visits);
    await adapter.bulkInsert('appointment_services', lines);
    await store.getState().refreshAll();

    for (let n = 0; n < warmUp + checkouts; n++) {
      const id = `bench-apt-${n}`;
      const due = lines.filter((row) => row.appointment_id === id).reduce((sum, row) => sum + Number(row.price_at_time), 0);
      measuring = n >= warmUp;
      const start = performance.now();
      await store.getState().completeAppointment({ ...inputFor(n, due), appointment_id: id });
      if (measuring) times.push(performance.now() - start);
      measuring = false;
    }
    // The refresh alone, to tell it from the checkout's own writes.
    for (let n = 0; n < 3; n++) {
      const start = performance.now();
      await store.getState().refreshAfterCheckout();
      refreshTimes.push(performance.now() - start);
    }
  } finally {
    await host.close();
    Reflect.deleteProperty(globalThis, 'window');
  }

  const logPath = required('KAVELO_BENCH_LOG');
  writeFileSync(logPath, log.map((entry) => JSON.stringify(entry)).join('\n') + '\n');
  const answer = execFileSync(required('KAVELO_BENCH_HOST'), ['replay', required('KAVELO_BENCH_REPLAY_DIR'), logPath], {
    encoding: 'utf8',
    maxBuffer: 1 << 20,
  });
  const [total = '', ...perCommand] = answer.trim().split('\n');
  const [hostMs = NaN, hostCommands = NaN] = total.split(' ').map(Number);
  const perName = perCommand.map((line) => {
    const [name, ms, count] = line.split(' ');
    return `${name} ${(Number(ms) / checkouts).toFixed(1)} ms (${Number(count) / checkouts}×)`;
  });
  const { appointments, dayServiceLines, dayPayments, customers, openDebts } = store.getState();
  const storeMs = times.reduce((sum, t) => sum + t, 0);
  console.log(
    [
      `checkout benchmark: ${checkouts} checkouts on ${day}, after ${warmUp} unmeasured`,
      `  rows held after the last refresh: ${appointments.length} appointments of the day with ${dayServiceLines.length} service rows` +
        ` and ${dayPayments.length} payments, ${openDebts.length} open debts, ${customers.length} customers (the history stays in the database)`,
      `  per checkout through the store: mean ${(storeMs / checkouts).toFixed(1)} ms, median ${median(times).toFixed(1)} ms`,
      `  of which refreshAfterCheckout alone: median ${median(refreshTimes).toFixed(1)} ms`,
      `  host commands' own time: ${(hostMs / checkouts).toFixed(1)} ms per checkout (${hostCommands / checkouts} commands each)`,
      `    by command, per checkout: ${perName.join(', ')}`,
      `  ratio store / host commands: ${(storeMs / hostMs).toFixed(2)}`,
    ].join('\n'),
  );
});
