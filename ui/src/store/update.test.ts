/*
 * The store's side of the update check, over the real host's settings and a
 * scripted updater on a fake clock, and the reading of the shell's answer.
 */
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../storage/hostBridge.ts';
import { hostCommandsOver } from '../storage/hostCommands.ts';
import { useRealHost } from './testHost.ts';
import { browserUpdateReason, fetchUpdateStatus, updateCheckInterval } from './update.ts';
import type { UpdateStatus } from './sliceTypes.ts';

const host = useRealHost();
const start = Date.parse('2026-03-01T08:00:00.000Z');
const raw = { version: '2.1.0', currentVersion: '2.0.0', date: '2026-02-20', body: 'إصلاحات' };
const available: UpdateStatus = {
  kind: 'available',
  info: { version: '2.1.0', current: '2.0.0', notes: 'إصلاحات', date: '2026-02-20' },
  raw,
};

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(start);
  await host.adapter.initialize();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('checkForUpdates', () => {
  it('stamps only answered checks and skips for six hours unless forced', async () => {
    let answer: UpdateStatus = { kind: 'failed', reason: 'network down' };
    const check = vi.fn(async () => answer);
    const store = host.store({ isDesktopShell: true, fetchUpdateStatus: check });
    const steps: [string, number, boolean, UpdateStatus, string, boolean, number | null][] = [
      // name, time after start, forced, updater's answer, outcome, asked, stamp afterwards
      ['a failed check', 0, false, { kind: 'failed', reason: 'x' }, 'failed', true, null],
      ['the next start after a failure asks again', 60_000, false, available, 'available', true, 60_000],
      ['within six hours', 60_000 + updateCheckInterval - 1, false, available, 'skipped', false, 60_000],
      ['forced', 60_000 + updateCheckInterval - 1, true, { kind: 'up-to-date' }, 'up-to-date', true, 60_000 + updateCheckInterval - 1],
      ['a failed forced check keeps the stamp', 2 * updateCheckInterval, true, { kind: 'failed', reason: 'x' }, 'failed', true, 60_000 + updateCheckInterval - 1],
    ];
    for (const [name, after, force, next, outcome, asked, stampAfter] of steps) {
      vi.setSystemTime(start + after);
      answer = next;
      check.mockClear();
      expect(await store.getState().checkForUpdates(force), name).toBe(outcome);
      expect(check.mock.calls.length, name).toBe(asked ? 1 : 0);
      const stamp = await host.adapter.getSetting('update_last_check');
      expect(stamp, name).toBe(stampAfter === null ? null : String(start + stampAfter));
    }
    expect(store.getState()).toMatchObject({ updateAvailable: available.info, updateRaw: raw });
  });

  it('outside the desktop shell fails without asking', async () => {
    const check = vi.fn(async (): Promise<UpdateStatus> => available);
    const store = host.store({ isDesktopShell: false, fetchUpdateStatus: check });
    expect(await store.getState().checkForUpdates(true)).toBe('failed');
    expect(check).not.toHaveBeenCalled();
  });

  it('a dismissed version is remembered and read back with the next offer', async () => {
    const store = host.store({ isDesktopShell: true, fetchUpdateStatus: async () => available });
    await store.getState().dismissUpdate();
    expect(store.getState().updateDismissedVersion).toBe('');
    await store.getState().checkForUpdates(true);
    await store.getState().dismissUpdate();
    expect(await host.adapter.getSetting('update_dismissed_version')).toBe('2.1.0');

    const next = host.store({ isDesktopShell: true, fetchUpdateStatus: async () => available });
    expect(await next.getState().checkForUpdates(true)).toBe('available');
    expect(next.getState().updateDismissedVersion).toBe('2.1.0');
  });
});

describe('fetchUpdateStatus', () => {
  const withShellAnswer = (answer: () => Promise<unknown>) => {
    const bridge: HostBridge = {
      invoke: (name) => (name === 'shell:updater.check' ? answer() : Promise.reject(`unexpected ${name}`)),
      invokeJson: (name) => Promise.reject(`unexpected ${name}`),
    };
    Object.defineProperty(window, 'hostBridge', { value: bridge, configurable: true });
  };

  it.each<[string, () => Promise<unknown>, UpdateStatus]>([
    ['a newer release', async () => raw, available],
    [
      'a release without notes or date',
      async () => ({ version: '2.1.0', currentVersion: '2.0.0' }),
      { kind: 'available', info: { version: '2.1.0', current: '2.0.0', notes: '', date: '' }, raw: { version: '2.1.0', currentVersion: '2.0.0' } },
    ],
    ['nothing newer', async () => null, { kind: 'up-to-date' }],
    ['the shell refusing with its text', () => Promise.reject('تعذر الاتصال'), { kind: 'failed', reason: 'تعذر الاتصال' }],
    ['an answer that is no release', async () => 42, { kind: 'failed', reason: 'unexpected answer of the update check' }],
  ])('%s', async (_, answer, status) => {
    withShellAnswer(answer);
    expect(await fetchUpdateStatus(true)).toEqual(status);
  });

  it('outside the desktop shell fails with its reason', async () => {
    expect(await fetchUpdateStatus(false)).toEqual({ kind: 'failed', reason: browserUpdateReason });
  });
});

describe('detectRuntime', () => {
  it.each<[string, boolean, Record<string, () => Promise<unknown>>, { isPortable: boolean; appVersion: string }]>([
    [
      'takes portable mode and the version from the shell',
      true,
      { get_data_paths: async () => '{"is_portable":true}', 'shell:app.version': async () => '2.0.0' },
      { isPortable: true, appVersion: '2.0.0' },
    ],
    [
      'keeps what it has when the shell fails or answers nothing',
      true,
      { get_data_paths: () => Promise.reject('busy'), 'shell:app.version': async () => '' },
      { isPortable: false, appVersion: '1.3.0' },
    ],
    [
      'does nothing outside the desktop shell',
      false,
      { get_data_paths: async () => '{"is_portable":true}', 'shell:app.version': async () => '2.0.0' },
      { isPortable: false, appVersion: '1.3.0' },
    ],
  ])('%s', async (_, isDesktopShell, answers, expected) => {
    const callHost = (name: string) => answers[name]?.() ?? Promise.reject(`unexpected ${name}`);
    const store = host.store({ isDesktopShell, hostCommands: hostCommandsOver(callHost) });
    await store.getState().detectRuntime();
    expect(store.getState()).toMatchObject(expected);
  });
});
