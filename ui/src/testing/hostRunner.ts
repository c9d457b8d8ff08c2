/// <reference types="node" />
/*
 * Test support: the real host without a window. Spawns the test-only
 * command-runner on a fresh data folder and speaks its JSON lines, so that
 * tests reach the very commands the page reaches, with the page's
 * convention: a command resolves with its value or rejects with its error
 * text (a string). Trouble with the runner itself rejects with an Error.
 *
 *   const host = await startHostRunner();
 *   const uninstall = host.installAsBridge();   // window.hostBridge for the code under test
 *   ...
 *   uninstall();
 *   await host.close();
 *
 * Given a data folder (`startHostRunner({ dataHome })`), the runner works on
 * it and leaves it in place, so that a test can kill the runner (`kill`,
 * SIGKILL) and start another on what it left.
 *
 * `hostLacksCommand` lets a test wait for a command that the host does not
 * have yet instead of failing.
 *
 * The runner's path comes from KAVELO_COMMAND_RUNNER, else the build folder
 * beside ui/.
 */
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { HostArgs, HostBridge } from '../storage/hostBridge.ts';

const uiDir = fileURLToPath(new URL('../../', import.meta.url));

export const commandRunnerPath: string =
  process.env.KAVELO_COMMAND_RUNNER ?? resolve(uiDir, '../build/command-runner');

export interface HostRunner extends HostBridge {
  /** The runner's XDG_DATA_HOME, removed by `close` unless it was given. */
  readonly dataHome: string;
  /** Makes this runner `window.hostBridge` until the returned function is called. */
  installAsBridge(): () => void;
  /** Ends the runner once it has answered what it owes, and removes its own data folder. */
  close(): Promise<void>;
  /** Ends the runner at once, as a crash would: the calls it owes fail, the data folder stays. */
  kill(): Promise<void>;
}

export interface HostRunnerOptions {
  /** A data folder to work on, which the runner leaves in place. */
  readonly dataHome?: string;
  /** Another copy of the runner: its folder is its resource folder, as the program's is. */
  readonly program?: string;
}

interface Answer {
  readonly id: number;
  readonly ok?: unknown;
  readonly err?: string;
}

/** A command's answer: a plain value, or a JSON document's own text. */
type Reply = { readonly value: unknown } | { readonly text: string };

interface Pending {
  resolve(reply: Reply): void;
  reject(reason: unknown): void;
}

/** A JSON document's line: the id, then the document's text as the host wrote it. */
const jsonDocumentLine = /^\{"id":(\d+),"json":/;

export async function startHostRunner(options: HostRunnerOptions = {}): Promise<HostRunner> {
  const ownsFolder = options.dataHome === undefined;
  const dataHome = options.dataHome ?? (await mkdtemp(join(tmpdir(), 'kavelo-host-')));
  const removeOwnFolder = async (): Promise<void> => {
    if (ownsFolder) await rm(dataHome, { recursive: true, force: true });
  };
  const program = options.program ?? commandRunnerPath;
  const child = spawn(program, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const pending = new Map<number, Pending>();
  let nextId = 1;
  let stderr = '';
  let failure: Error | undefined;

  const fail = (error: Error): void => {
    failure ??= error;
    for (const waiting of pending.values()) waiting.reject(failure);
    pending.clear();
  };

  // A write after the runner died fails here; the close below already reports it.
  child.stdin.on('error', () => undefined);
  child.stderr.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk));
  child.once('error', fail);
  // 'close', not 'exit': answers may still be in the pipe when the process
  // ends, and after restart_app a new runner goes on on the same pipes.
  const exited = new Promise<void>((done) =>
    child.once('close', (code, signal) => {
      fail(new Error(`command-runner ended (${signal ?? code})${stderr ? ': ' + stderr.trim() : ''}`));
      done();
    }),
  );
  createInterface({ input: child.stdout }).on('line', (line) => {
    const document = jsonDocumentLine.exec(line);
    let answer: Partial<Answer> | null = null;
    try {
      answer = document ? { id: Number(document[1]) } : (JSON.parse(line) as Partial<Answer> | null);
    } catch {
      // Reported below like any other line that is no answer.
    }
    if (typeof answer?.id !== 'number') {
      fail(new Error(`command-runner sent a line that is no answer: ${line}`));
      return;
    }
    const waiting = pending.get(answer.id);
    if (waiting === undefined) return;
    pending.delete(answer.id);
    if (document) waiting.resolve({ text: line.slice(document[0].length, -1) });
    else if (answer.err !== undefined) waiting.reject(answer.err);
    else waiting.resolve({ value: answer.ok });
  });

  try {
    await new Promise<void>((started, refused) => {
      child.once('spawn', started);
      child.once('error', refused);
    });
  } catch (error) {
    await removeOwnFolder();
    throw new Error(`cannot start ${program}: ${String(error)}`, { cause: error });
  }

  const send = (name: string, args: HostArgs): Promise<Reply> => {
    if (failure !== undefined) return Promise.reject(failure);
    const id = nextId++;
    return new Promise((resolveCall, rejectCall) => {
      pending.set(id, { resolve: resolveCall, reject: rejectCall });
      child.stdin.write(JSON.stringify({ id, cmd: name, args }) + '\n');
    });
  };
  // As the page's bridge: a document's text is the value of `invoke`, and
  // `invokeJson` parses it, once.
  const invoke = async (name: string, args: HostArgs = {}): Promise<unknown> => {
    const reply = await send(name, args);
    return 'text' in reply ? reply.text : reply.value;
  };
  const invokeJson = async (name: string, args: HostArgs = {}): Promise<unknown> => {
    const reply = await send(name, args);
    return 'text' in reply ? (JSON.parse(reply.text) as unknown) : reply.value;
  };

  return {
    dataHome,
    invoke,
    invokeJson,
    installAsBridge() {
      const bridge: HostBridge = { invoke, invokeJson };
      const scope = globalThis as { window?: object };
      const page = scope.window;
      if (page !== undefined) {
        Object.defineProperty(page, 'hostBridge', { value: bridge, configurable: true });
        return () => void Reflect.deleteProperty(page, 'hostBridge');
      }
      Object.defineProperty(globalThis, 'window', { value: { hostBridge: bridge }, configurable: true });
      return () => void Reflect.deleteProperty(globalThis, 'window');
    },
    async close() {
      child.stdin.end();
      await exited;
      await removeOwnFolder();
    },
    async kill() {
      child.kill('SIGKILL');
      await exited;
    },
  };
}

/**
 * True when the host answers `name` with its not-found text. The probe runs
 * the command on a throwaway data folder.
 */
export async function hostLacksCommand(name: string): Promise<boolean> {
  const host = await startHostRunner();
  try {
    await host.invoke(name, { json: '{}' });
    return false;
  } catch (error) {
    return error === `command ${name} not found`;
  } finally {
    await host.close();
  }
}
