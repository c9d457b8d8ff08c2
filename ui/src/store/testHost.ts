/*
 * Test support for the store: each test gets the real host on a fresh data
 * folder, the desktop storage over it, and stores made over that storage
 * with a quiet environment (no shell, no network) unless the test says
 * otherwise.
 */
import { afterEach, beforeEach } from 'vitest';
import { DesktopAdapter } from '../storage/desktopAdapter.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { hostCommandsOver } from '../storage/hostCommands.ts';
import type { StoreEnvironment } from './appStore.ts';
import { type AppStore, createAppStore } from './createAppStore.ts';

export interface HostFixture {
  host: HostRunner;
  adapter: DesktopAdapter;
  /** A store over this test's host. */
  store(environment?: Partial<StoreEnvironment>): AppStore;
}

export const quietEnvironment: StoreEnvironment = {
  isDesktopShell: false,
  hostCommands: hostCommandsOver(() => Promise.reject(new Error('no shell in this test'))),
  fetchNewsFeed: async () => null,
  fetchUpdateStatus: async () => ({ kind: 'failed', reason: 'no shell in this test' }),
};

/** Registers the per-test host; the returned object is filled before each test. */
export function useRealHost(): HostFixture {
  const fixture = {} as HostFixture;
  let uninstall: () => void = () => undefined;
  beforeEach(async () => {
    fixture.host = await startHostRunner();
    uninstall = fixture.host.installAsBridge();
    fixture.adapter = new DesktopAdapter();
    fixture.store = (environment = {}) => createAppStore(fixture.adapter, { ...quietEnvironment, ...environment });
  });
  afterEach(async () => {
    uninstall();
    await fixture.host.close();
  });
  return fixture;
}

export const stamp = '2024-03-01T10:00:00.000Z';

/** Every collection the seed touches, for before/after comparisons. */
export async function snapshot(adapter: DesktopAdapter): Promise<Record<string, Row[]>> {
  const names = ['users', 'customers', 'currencies', 'exchange_rates', 'service_categories', 'services', 'expense_categories'];
  const rows = await Promise.all(names.map((name) => adapter.getAll(name)));
  return Object.fromEntries(names.map((name, i) => [name, rows[i] ?? []]));
}

/** The activity log as its page reads it: newest first, its first entries. */
export const logOf = async (store: AppStore): Promise<Row[]> => (await store.getState().readActivityLog('')).entries;
