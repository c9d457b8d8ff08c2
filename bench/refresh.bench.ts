/*
 * Refresh speed on five busy years, through the store, the desktop storage
 * and the real command runner:
 *   - the first `refreshAll` (what start-up pays);
 *   - `refreshAll` after one small write, against the round trip of the very
 *     `changes_since` that refresh sends (asked again from the same position,
 *     so it answers the same changes);
 *   - `get_all` of every cash row through the runner, against `sqlite3 -json`
 *     printing the same table.
 *
 * Run by store.sh (bench/store.sh refresh), which provides the database and
 * the runner wrapper through the environment.
 */
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { it } from 'vitest';
import { DesktopAdapter } from '../ui/src/storage/desktopAdapter.ts';
import { createAppStore } from '../ui/src/store/createAppStore.ts';
import { addDays, todayLocalDate } from '../ui/src/store/dates.ts';
import { quietEnvironment } from '../ui/src/store/testHost.ts';
import { startHostRunner } from '../ui/src/testing/hostRunner.ts';

const required = (name: string): string => {
  const value = process.env[name];
  if (value === undefined || value === '') throw new Error(`${name} is not set (run bench/store.sh refresh)`);
  return value;
};

const rounds = 10;
/** The dataset's last day: it ends yesterday. */
const day = addDays(todayLocalDate(), -1);

const median = (values: readonly number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? (sorted[mid] ?? 0) : ((sorted[mid - 1] ?? 0) + (sorted[mid] ?? 0)) / 2;
};

const timed = async (work: () => Promise<unknown>): Promise<number> => {
  const start = performance.now();
  await work();
  return performance.now() - start;
};

interface Position {
  epoch: number;
  seq: number;
}

it('refresh on five busy years', async () => {
  const host = await startHostRunner();
  const uninstall = host.installAsBridge();
  const lines: string[] = [];
  try {
    const adapter = new DesktopAdapter();
    const store = createAppStore(adapter, quietEnvironment);
    await adapter.initialize();
    store.setState({ selectedDate: day });
    const firstLoad = await timed(() => store.getState().refreshAll());
    const { customers, dayPayments } = store.getState();

    const refreshes: number[] = [];
    const floors: number[] = [];
    for (let n = 0; n < rounds; n++) {
      const position = (await host.invokeJson('read_collections', { collections: '[]' })) as Position;
      await adapter.update('customers', String(customers[(n * 97) % customers.length]?.id), { notes: `bench ${n}` });
      refreshes.push(await timed(() => store.getState().refreshAll()));
      floors.push(await timed(() => host.invokeJson('changes_since', { epoch: position.epoch, seq: position.seq })));
    }

    const getAll: number[] = [];
    const shell: number[] = [];
    const database = join(required('KAVELO_BENCH_DB_DIR'), 'kavelo_pro.db');
    for (let n = 0; n < 3; n++) {
      getAll.push(await timed(() => host.invoke('get_all', { collection: 'cash_transactions' })));
      shell.push(
        await timed(async () =>
          execFileSync('sqlite3', ['-json', database, 'SELECT * FROM cash_transactions'], { maxBuffer: 1 << 30 }),
        ),
      );
    }

    const refresh = median(refreshes);
    const floor = median(floors);
    lines.push(
      `refresh benchmark on ${day}: ${customers.length} customers and the day's ${dayPayments.length} payments held`,
      `  first refreshAll (start-up's load): ${firstLoad.toFixed(0)} ms`,
      `  refreshAll after one customer edit: median ${refresh.toFixed(1)} ms; the same changes_since alone: median ${floor.toFixed(1)} ms; ratio ${(refresh / floor).toFixed(2)}`,
      `  get_all of the cash rows through the runner: best ${Math.min(...getAll).toFixed(0)} ms; sqlite3 -json: best ${Math.min(...shell).toFixed(0)} ms; ratio ${(Math.min(...getAll) / Math.min(...shell)).toFixed(2)}`,
    );
  } finally {
    uninstall();
    await host.close();
  }
  console.log(lines.join('\n'));
});
