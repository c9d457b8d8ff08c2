/*
 * Start-up of the real window on five busy years against an empty database:
 * seconds until the sign-in keypad shows (on the page's own clock, from the
 * start of its navigation) and the memory of the program's processes (the
 * program and the WebKit processes it started) once signed in. Not a test:
 * it prints the two pairs and their differences.
 *
 *   bench/checkout.sh once (it makes build/bench/checkout-dataset), then
 *   cd e2e && node --import tsx bench/startup.ts
 */
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { type App, launchApp } from '../harness.ts';
import { pinConfig, pressPin } from '../pageActions.ts';

const dataset = resolve(import.meta.dirname, '..', '..', 'build', 'bench', 'checkout-dataset');
const pin = pinConfig.defaultPin;

/** Resident memory of a process and everything it started, in MB. */
function residentMb(root: number): number {
  const parents = new Map<number, number>();
  const rss = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      parents.set(pid, Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]));
      rss.set(pid, Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0));
    } catch {
      // gone meanwhile
    }
  }
  const within = (pid: number): boolean => {
    for (let p: number | undefined = pid; p !== undefined && p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  let kb = 0;
  for (const [pid, value] of rss) if (within(pid)) kb += value;
  return kb / 1024;
}

function programPid(app: App): number {
  for (const entry of readdirSync('/proc')) {
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === app.programPath) return Number(entry);
    } catch {
      // not ours to read, or gone
    }
  }
  throw new Error('the program is not running');
}

async function measure(label: string, dataHome: string): Promise<{ keypadMs: number; memoryMb: number }> {
  const app = await launchApp({ env: { XDG_DATA_HOME: dataHome } });
  try {
    await app.waitFor('[data-testid=keypad]', 300_000);
    const keypadMs = await app.evaluate<number>('return performance.now();');
    await pressPin(app, pin);
    await app.waitFor('[data-testid=sidebar]', 120_000);
    // Let the page settle after signing in before reading the memory.
    await new Promise((done) => setTimeout(done, 3000));
    const memoryMb = residentMb(programPid(app));
    console.log(`${label}: keypad after ${(keypadMs / 1000).toFixed(1)} s, ${memoryMb.toFixed(0)} MB once signed in`);
    return { keypadMs, memoryMb };
  } finally {
    await app.close();
  }
}

const root = mkdtempSync(join(tmpdir(), 'kavelo-startup-'));
try {
  const emptyHome = join(root, 'empty');
  mkdirSync(emptyHome);
  const busyHome = join(root, 'busy');
  const folder = join(busyHome, 'com.tarnwick.kavelo-pro');
  mkdirSync(folder, { recursive: true });
  cpSync(dataset, join(root, 'db'), { recursive: true });
  // The dataset's owner signs in with the default PIN, stored plain (it is hashed at the first sign-in).
  execFileSync('sqlite3', [join(root, 'db', 'kavelo_pro.db'), `UPDATE users SET pin_hash = '${pin}' WHERE id = 'u-owner'`]);
  writeFileSync(join(folder, 'db_location.txt'), join(root, 'db'));

  const empty = await measure('empty database', emptyHome);
  const busy = await measure('five busy years', busyHome);
  console.log(
    `five busy years against empty: keypad ${((busy.keypadMs - empty.keypadMs) / 1000).toFixed(1)} s later, ` +
      `${(busy.memoryMb - empty.memoryMb).toFixed(0)} MB more memory`,
  );
} finally {
  rmSync(root, { recursive: true, force: true });
}
