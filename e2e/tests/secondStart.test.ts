/*
 * One running program per data folder, in real windows on one display: a
 * second start on the same folder brings the running window to the front
 * and ends having opened nothing; a start on another folder runs beside
 * it; a running program that does not answer is named; the database move
 * and the restart after it hand the folder on.
 *
 * Without a window manager the front window is the top of the display's
 * stacking order, which xwininfo lists topmost first.
 */
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readlinkSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';
import { type App, answer, describeApp, type Started } from '../harness.ts';
import { signIn } from '../pageActions.ts';

const windowTitle = 'كافيلو برو 2026 — Kavelo Pro 2026';
const notAnswering =
  'البرنامج يعمل بالفعل على مجلد البيانات هذا لكنه لا يستجيب. انتظر قليلاً ثم أعد المحاولة، أو أغلق نافذته.';

const work = mkdtempSync(join(tmpdir(), 'kavelo-second-start-'));
after(() => rmSync(work, { recursive: true, force: true }));
const otherHome = join(work, 'other');
const movedFolder = join(work, 'المجلد الجديد');
const folderOf = (dataHome: string): string => join(dataHome, 'com.tarnwick.kavelo-pro');

/* Looks again every 100 ms: the driver cannot wait on windows it does not drive. */
async function until(check: () => boolean, what: string, ms = 30_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) assert.fail(what);
    await new Promise((done) => setTimeout(done, 100));
  }
}

/* The windows carrying the program's title, topmost first, each with its process. */
function windows(app: App): { id: string; pid: number }[] {
  const x = (tool: string, ...args: string[]): string =>
    execFileSync(tool, ['-display', app.display, ...args], { encoding: 'utf8' });
  const ids = x('xwininfo', '-root', '-children').split('\n').filter((line) => line.includes(`"${windowTitle}"`))
    .map((line) => line.trim().split(' ')[0]!);
  return ids.flatMap((id) => {
    try {
      return [{ id, pid: Number(/= (\d+)/.exec(x('xprop', '-id', id, '_NET_WM_PID'))?.[1]) }];
    } catch {
      return []; // gone in between
    }
  });
}

const inFront = (app: App, pid: number): boolean => windows(app)[0]?.pid === pid;

/*
 * The database files of a folder as a start that opened them would leave
 * them. The shared-memory index is left out: the running program's own
 * reads write to it.
 */
function databaseFiles(folder: string): Record<string, [number, number]> {
  return Object.fromEntries(readdirSync(folder).filter((name) => name.startsWith('kavelo_pro.db') && !name.endsWith('-shm'))
    .map((name) => {
      const s = statSync(join(folder, name));
      return [name, [s.size, s.mtimeMs]];
    }));
}

function openFiles(pid: number): string[] {
  try {
    return readdirSync(`/proc/${pid}/fd`).map((fd) => {
      try {
        return readlinkSync(`/proc/${pid}/fd/${fd}`);
      } catch {
        return '';
      }
    });
  } catch {
    return [];
  }
}

async function endsWithin(start: Started, ms: number): Promise<{ code: number | null; signal: string | null } | null> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<null>((done) => (timer = setTimeout(() => done(null), ms)));
  return Promise.race([start.ended, late]).finally(() => clearTimeout(timer));
}

/* A start on a folder some program runs on: it ends at once, with success and nothing to say. */
async function handsOver(app: App, dataHome?: string): Promise<void> {
  const start = app.start(dataHome === undefined ? {} : { dataHome });
  assert.deepEqual(await endsWithin(start, 20_000), { code: 0, signal: null }, `the start went on: ${start.output()}`);
  assert.equal(start.output(), '');
}

let other: Started | undefined;
let first = 0;

describeApp('one running program per data folder', (it) => {
  it('runs a start on another data folder beside the first', async (app) => {
    other = app.start({ dataHome: otherHome });
    const second = other.pid;
    await until(() => windows(app).length === 2 && inFront(app, second), 'no second window in front');
    first = windows(app)[1]!.pid;
    await until(() => existsSync(join(folderOf(otherHome), 'kavelo_pro.db')), 'the second program has no database');
    assert.ok(openFiles(second).includes(join(folderOf(otherHome), 'kavelo_pro.db')));
    assert.ok(!openFiles(second).includes(join(folderOf(app.dataHome), 'kavelo_pro.db')));
  });

  it('brings the running window to the front at a second start on its folder, which opens nothing', async (app) => {
    const before = databaseFiles(folderOf(app.dataHome));
    await handsOver(app);
    await until(() => inFront(app, first), 'the first window did not come to the front');
    assert.equal(windows(app).length, 2);
    assert.deepEqual(databaseFiles(folderOf(app.dataHome)), before);
    assert.equal(await app.evaluate<boolean>('return document.hasFocus();'), true);
    // It goes on answering clicks and commands.
    await signIn(app);
    assert.ok(Array.isArray(JSON.parse(String(answer(await app.invoke('get_all', { collection: 'customers' }))))));
  });

  it('says so when the running program does not answer, and leaves it be', async (app) => {
    const before = databaseFiles(folderOf(app.dataHome));
    process.kill(first, 'SIGSTOP');
    let start: Started | undefined;
    try {
      const waiting = app.start();
      start = waiting;
      await until(() => waiting.output().includes(notAnswering), `nothing said: ${waiting.output()}`);
      await until(() => windows(app).some((w) => w.pid === waiting.pid), 'no message on the display');
      assert.deepEqual(databaseFiles(folderOf(app.dataHome)), before);
    } finally {
      process.kill(first, 'SIGCONT');
      await start?.stop();
    }
    assert.ok(Array.isArray(JSON.parse(String(answer(await app.invoke('get_all', { collection: 'customers' }))))));
  });

  it('hands the folder on through the database move and the restart after it', async (app) => {
    answer(await app.invoke('move_database', { newDir: movedFolder }));
    const moved = databaseFiles(movedFolder);
    await handsOver(app, otherHome);
    await until(() => inFront(app, other!.pid), 'the other window did not come to the front');
    // The pointer names the new folder now, which the first program holds until it restarts.
    await handsOver(app);
    await until(() => inFront(app, first), 'the first window did not come to the front after the move');
    assert.deepEqual(databaseFiles(movedFolder), moved);

    await app.driver.executeScript('setTimeout(() => window.hostBridge.invoke("restart_app"), 100);');
    let restarted = 0;
    await until(() => {
      restarted = windows(app).find((w) => w.pid !== first && w.pid !== other!.pid)?.pid ?? 0;
      return restarted !== 0 && openFiles(restarted).includes(join(movedFolder, 'kavelo_pro.db'));
    }, 'no restarted program on the new folder', 60_000);
    try {
      await handsOver(app, otherHome);
      await until(() => inFront(app, other!.pid), 'the other window did not come to the front again');
      await handsOver(app);
      await until(() => inFront(app, restarted), 'the restarted window did not come to the front');
    } finally {
      process.kill(restarted, 'SIGTERM');
    }
  });
});
