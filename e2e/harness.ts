/*
 * Drives the real program window: Xvfb, WebKitWebDriver and `kavelo-pro
 * --automation`, one fresh set of each per suite.
 *
 * Every run executes a copy of the program alone in a temporary folder, so
 * whatever the page loads can only come from the program itself, and points
 * XDG_DATA_HOME (with the cache and config folders) into that folder, so no
 * run sees another's data. Teardown removes all of it, after a failed test
 * too.
 *
 * API:
 *   describeApp(title, body)  a node:test suite with the program started
 *                             before its tests and torn down after them;
 *                             `body` receives `it(name, fn)`, whose `fn`
 *                             gets the running App. A failing test leaves a
 *                             screenshot and the driver's log in .artifacts/.
 *   launchApp(options)        the same start-up without a suite; options.env
 *                             adds variables to the program's environment.
 *   answer(outcome)           the value of a settled bridge call, which must
 *                             have answered.
 *   App.invoke(name, args)    window.hostBridge.invoke in the page, settled
 *                             as {ok, value} or {ok: false, error}.
 *   App.evaluate(body, ...)   an async function body run in the page.
 *   App.rows(collection, filter)  a collection's stored rows (get_all, or
 *                             query_rows with a filter), read through the host.
 *   App.insertRow(collection, row)  one row put in through the host, with
 *                             created_at now unless the row brings its own.
 *   App.waitFor(css)          the first element matching css, waited for.
 *   App.screenshot(label)     a PNG of the window in .artifacts/.
 *   App.logPath               the driver's and the program's output.
 *   App.display               the X display the window is on.
 *   App.start(options)        another start of the same program on that
 *                             display without the driver, as a click on its
 *                             icon makes one (options.dataHome: another
 *                             XDG_DATA_HOME); ended with the suite.
 *   App.close()               ends the session and every process; idempotent.
 *
 * Environment:
 *   KAVELO_E2E_PROGRAM        the program to copy (default ../build/kavelo-pro)
 *   KAVELO_E2E_USE_DISPLAY=1  use $DISPLAY instead of starting Xvfb
 */
import assert from 'node:assert/strict';
import { type ChildProcess, spawn } from 'node:child_process';
import { closeSync, copyFileSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it as nodeIt } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Builder, By, Capabilities, until, type WebDriver, type WebElement } from 'selenium-webdriver';

const here = dirname(fileURLToPath(import.meta.url));
export const artifactsDir = join(here, '.artifacts');
export const defaultProgram = resolve(here, '..', 'build', 'kavelo-pro');
export const appOrigin = 'kavelo://localhost/';
export const startPage = `${appOrigin}index.html`;

/* WebKitGTK under Xvfb without a GPU can take several seconds to start. */
const startTimeoutMs = 60_000;
const waitTimeoutMs = 20_000;
const testTimeoutMs = 120_000;

export type BridgeOutcome = { ok: true; value: unknown } | { ok: false; error: unknown };
export type Row = Record<string, unknown>;

export function answer(outcome: BridgeOutcome): unknown {
  assert.equal(outcome.ok, true, `expected an answer, got ${JSON.stringify(outcome)}`);
  return (outcome as { value: unknown }).value;
}

export interface LaunchOptions {
  program?: string;
  /* Extra environment for the driver and the program it starts. */
  env?: Readonly<Record<string, string>>;
}

export interface StartOptions {
  /* XDG_DATA_HOME of this start; the suite's own when not given. */
  dataHome?: string;
}

/* A start of the program outside the driver. */
export interface Started {
  readonly pid: number;
  /* Settles once the process has ended. */
  readonly ended: Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
  /* What it wrote to stdout and stderr so far. */
  output(): string;
  /* Ends it (and whatever it started) unless it has ended. */
  stop(): Promise<void>;
}

export interface App {
  readonly driver: WebDriver;
  /* The copy of the program that runs, alone in its folder. */
  readonly programPath: string;
  /* XDG_DATA_HOME of this run. */
  readonly dataHome: string;
  /* What the driver and the program wrote to stdout and stderr. */
  readonly logPath: string;
  /* The X display the window is on, for X clients such as xprop. */
  readonly display: string;
  invoke(name: string, args?: unknown): Promise<BridgeOutcome>;
  evaluate<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  rows(collection: string, filter?: Row): Promise<Row[]>;
  insertRow(collection: string, row: Row): Promise<void>;
  waitFor(css: string, timeoutMs?: number): Promise<WebElement>;
  screenshot(label: string): Promise<string>;
  start(options?: StartOptions): Started;
  close(): Promise<void>;
}

/*
 * Process groups and folders still alive; should the runner end early they
 * go at once (a signal ends the run the same way).
 */
const liveGroups = new Set<number>();
const liveRoots = new Set<string>();
function killEverything(): void {
  for (const pid of liveGroups) {
    try {
      process.kill(-pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
  for (const root of liveRoots) rmSync(root, { recursive: true, force: true });
}
process.on('exit', killEverything);
for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143]] as const) {
  process.once(signal, () => {
    killEverything();
    process.exit(code);
  });
}

function startGroup(command: string, args: string[], env: NodeJS.ProcessEnv, cwd: string,
                    stdio: Array<'ignore' | 'pipe' | number>): ChildProcess {
  // Its own process group, so the program the driver starts ends with it.
  const child = spawn(command, args, { env, cwd, stdio, detached: true });
  if (child.pid !== undefined) liveGroups.add(child.pid);
  child.once('exit', () => {
    if (child.pid !== undefined) liveGroups.delete(child.pid);
  });
  return child;
}

function exited(child: ChildProcess): boolean {
  return child.exitCode !== null || child.signalCode !== null;
}

async function stopGroup(child: ChildProcess): Promise<void> {
  const pid = child.pid;
  if (pid === undefined || !liveGroups.has(pid)) return;
  const gone = new Promise<void>((done) => {
    if (exited(child)) done();
    else child.once('exit', () => done());
  });
  const signal = (s: NodeJS.Signals): void => {
    try {
      process.kill(-pid, s);
    } catch {
      // the group is empty
    }
  };
  signal('SIGTERM');
  const timer = setTimeout(() => signal('SIGKILL'), 5_000);
  await gone;
  clearTimeout(timer);
  signal('SIGKILL'); // anything left in the group after its leader
  liveGroups.delete(pid);
}

function withTimeout<T>(work: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

async function startXvfb(): Promise<{ display: string; process: ChildProcess }> {
  // -displayfd lets Xvfb choose a free display itself and say which.
  const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
                          process.env, tmpdir(), ['ignore', 'ignore', 'pipe', 'pipe']);
  let stderr = '';
  xvfb.stderr?.on('data', (d: Buffer) => (stderr += d.toString()));
  const ready = new Promise<string>((done, fail) => {
    let out = '';
    xvfb.stdio[3]?.on('data', (d: Buffer) => {
      out += d.toString();
      if (out.includes('\n')) done(`:${out.trim()}`);
    });
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended (${code}) before it was ready: ${stderr.trim()}`)));
    xvfb.once('error', fail);
  });
  try {
    return { display: await withTimeout(ready, startTimeoutMs, 'Xvfb'), process: xvfb };
  } catch (e) {
    await stopGroup(xvfb);
    throw e;
  }
}

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => (typeof address === 'object' && address ? done(address.port) : fail(new Error('no port'))));
    });
  });
}

function tail(path: string): string {
  try {
    return readFileSync(path, 'utf8').slice(-4_000);
  } catch {
    return '';
  }
}

async function driverReady(url: string, driver: ChildProcess): Promise<boolean> {
  const deadline = Date.now() + startTimeoutMs;
  while (Date.now() < deadline && !exited(driver)) {
    try {
      const r = await fetch(`${url}/status`);
      const body = (await r.json()) as { value?: { ready?: boolean } };
      if (body.value?.ready === true) return true;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}

/* WebKitWebDriver on a free port; a port taken in between costs a retry. */
async function startDriver(env: NodeJS.ProcessEnv, cwd: string, log: string):
    Promise<{ url: string; process: ChildProcess }> {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const port = await freePort();
    const fd = openSync(log, 'a');
    const driver = startGroup('WebKitWebDriver', [`--port=${port}`], env, cwd, ['ignore', fd, fd]);
    closeSync(fd);
    const url = `http://127.0.0.1:${port}`;
    if (await driverReady(url, driver)) return { url, process: driver };
    await stopGroup(driver);
  }
  throw new Error(`WebKitWebDriver did not become ready:\n${tail(log)}`);
}

/*
 * A script for executeAsyncScript that settles `call`, an expression over
 * `args` (the script's arguments), as {ok, value} or {ok: false, error}.
 * Bridge rejections keep their own value, so a test sees whether the
 * bridge rejected with a plain text; other errors travel as their text.
 */
function settleScript(call: string, errorAsText: boolean): string {
  const error = errorAsText ? 'String(error && error.stack ? error + "\\n" + error.stack : error)' : 'error';
  return `
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.resolve().then(() => ${call}).then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error: ${error} }));`;
}

const repaintScript = `
  const [on] = arguments;
  const root = document.documentElement;
  clearInterval(window.__kaveloRepaint);
  root.style.removeProperty('outline');
  let odd = false;
  if (on) window.__kaveloRepaint = setInterval(() => {
    odd = !odd;
    if (odd) root.style.setProperty('outline', '1px solid transparent');
    else root.style.removeProperty('outline');
  }, 50);`;

function safeName(label: string): string {
  return label.replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-|-$/g, '').slice(0, 80) || 'capture';
}

export async function launchApp(options: LaunchOptions = {}): Promise<App> {
  const source = options.program ?? process.env['KAVELO_E2E_PROGRAM'] ?? defaultProgram;
  const root = mkdtempSync(join(tmpdir(), 'kavelo-e2e-'));
  liveRoots.add(root);
  const bin = join(root, 'bin');
  const dataHome = join(root, 'data');
  const log = join(root, 'driver.log');
  for (const d of [bin, dataHome, join(root, 'cache'), join(root, 'config')]) mkdirSync(d);
  const programPath = join(bin, 'kavelo-pro');
  copyFileSync(source, programPath);

  let xvfb: ChildProcess | undefined;
  let driverProcess: ChildProcess | undefined;
  let driver: WebDriver | undefined;
  let programEnv: NodeJS.ProcessEnv = {};
  const started: Started[] = [];
  let closed = false;

  const close = async (): Promise<void> => {
    if (closed) return;
    closed = true;
    if (driver) {
      // Ending the session closes the window; the driver may answer with
      // an error once it is gone, which changes nothing here.
      await withTimeout(driver.quit(), 15_000, 'ending the session').catch(() => undefined);
    }
    for (const other of started) await other.stop();
    if (driverProcess) await stopGroup(driverProcess);
    if (xvfb) await stopGroup(xvfb);
    rmSync(root, { recursive: true, force: true });
    liveRoots.delete(root);
  };

  let display = process.env['DISPLAY'] ?? '';
  const open = async (): Promise<WebDriver> => {
    if (!(display && process.env['KAVELO_E2E_USE_DISPLAY'] === '1')) {
      const x = await startXvfb();
      xvfb = x.process;
      display = x.display;
    }
    const env: NodeJS.ProcessEnv = programEnv = {
      ...process.env,
      DISPLAY: display,
      XDG_DATA_HOME: dataHome,
      XDG_CACHE_HOME: join(root, 'cache'),
      XDG_CONFIG_HOME: join(root, 'config'),
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      ...options.env,
    };
    // The driver starts the program with its own environment and folder.
    const started = await startDriver(env, bin, log);
    driverProcess = started.process;

    // The driver takes the browser's name from the program itself, so the
    // session only opens when the one it started is ours.
    const caps = new Capabilities();
    caps.setBrowserName('kavelo-pro');
    caps.set('webkitgtk:browserOptions', { binary: programPath, args: ['--automation'] });
    const pending = new Builder().usingServer(started.url).withCapabilities(caps).disableEnvironmentOverrides()
      .build();
    driver = pending;
    const opened = await withTimeout(pending, startTimeoutMs, 'opening the session').catch((e: unknown) => {
      throw new Error(`opening a session on ${programPath} failed: ${String(e)}\n${tail(log)}`);
    });
    driver = opened;
    // The window loads its start page on its own; wait until it is there.
    await opened.wait(async () => (await opened.executeScript(
      'return document.readyState === "complete" && location.href')) === startPage, startTimeoutMs,
      'the start page did not finish loading');
    return opened;
  };
  const session = await open().catch(async (e: unknown) => {
    await close();
    throw e;
  });

  const app: App = {
    driver: session,
    programPath,
    dataHome,
    logPath: log,
    display,
    invoke(name: string, ...rest: unknown[]) {
      // Without args the page's own default applies, as in the interface.
      const call = rest.length === 0 ? 'window.hostBridge.invoke(args[0])' : 'window.hostBridge.invoke(args[0], args[1])';
      return session.executeAsyncScript<BridgeOutcome>(settleScript(call, false), name, ...rest);
    },
    async evaluate<T>(body: string, ...args: unknown[]): Promise<T> {
      const r = await session.executeAsyncScript<BridgeOutcome>(
        settleScript(`(async function () { ${body} }).apply(null, args)`, true), ...args);
      if (!r.ok) throw new Error(`in the page: ${String(r.error)}`);
      return r.value as T;
    },
    async rows(collection, filter) {
      const read = filter === undefined ? app.invoke('get_all', { collection })
        : app.invoke('query_rows', { collection, filter: JSON.stringify(filter) });
      return JSON.parse(String(answer(await read))) as Row[];
    },
    async insertRow(collection, row) {
      answer(await app.invoke('insert_row', { collection, json: JSON.stringify({ created_at: new Date().toISOString(), ...row }) }));
    },
    async waitFor(css, timeoutMs = waitTimeoutMs) {
      const element = await session.wait(until.elementLocated(By.css(css)), timeoutMs, `no element matches ${css}`);
      await session.wait(until.elementIsVisible(element), timeoutMs, `${css} is not visible`);
      return element;
    },
    async screenshot(label) {
      mkdirSync(artifactsDir, { recursive: true });
      const path = join(artifactsDir, `${safeName(label)}-${Date.now()}.png`);
      // Without compositing the driver's screenshot waits for the next
      // paint, which a still page never makes: keep repainting (invisibly)
      // until the picture is taken.
      await session.executeScript(repaintScript, true);
      try {
        writeFileSync(path, await withTimeout(session.takeScreenshot(), 20_000, 'the screenshot'), 'base64');
      } finally {
        await session.executeScript(repaintScript, false);
      }
      return path;
    },
    start(startOptions = {}) {
      const env = { ...programEnv, ...(startOptions.dataHome === undefined ? {} : { XDG_DATA_HOME: startOptions.dataHome }) };
      const child = startGroup(programPath, [], env, bin, ['ignore', 'pipe', 'pipe']);
      let output = '';
      for (const stream of [child.stdout, child.stderr]) stream?.on('data', (d: Buffer) => (output += d.toString()));
      // After its output has been read to the end.
      const ended = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((done) => {
        child.once('close', (code, signal) => done({ code, signal }));
      });
      if (child.pid === undefined) throw new Error(`${programPath} did not start`);
      const one: Started = { pid: child.pid, ended, output: () => output, stop: () => stopGroup(child) };
      started.push(one);
      return one;
    },
    close,
  };
  return app;
}

export type AppTest = (name: string, fn: (app: App) => Promise<void>) => void;

/*
 * A suite on one running program: started before its first test, torn down
 * after its last whatever happened. Tests run in order on the same window.
 */
export function describeApp(title: string, body: (it: AppTest) => void, options: LaunchOptions = {}): void {
  describe(title, () => {
    let app: App | undefined;
    before(async () => {
      app = await launchApp(options);
    }, { timeout: 3 * startTimeoutMs });
    after(async () => {
      await app?.close();
    });
    body((name, fn) => {
      nodeIt(name, { timeout: testTimeoutMs }, async () => {
        if (!app) throw new Error('the program did not start');
        try {
          await fn(app);
        } catch (e) {
          const shot = await app.screenshot(`${title} ${name}`).catch(() => undefined);
          if (shot) {
            if (statSync(app.logPath, { throwIfNoEntry: false })?.size) {
              copyFileSync(app.logPath, shot.replace(/\.png$/, '.log'));
            }
            console.error(`left in ${artifactsDir}: ${shot}`);
          }
          throw e;
        }
      });
    });
  });
}
