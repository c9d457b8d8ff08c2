/*
 * The shell is detected once, when the modules load: the bridge is there
 * before any page script runs, or it never comes.
 */
import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe('createStorageAdapter', () => {
  it.each([
    ['with the bridge', { hostBridge: { invoke: () => Promise.resolve(null) } }, true, 'DesktopAdapter'],
    ['with a page but no bridge', {}, false, 'IndexedDbAdapter'],
    ['without a page', undefined, false, 'IndexedDbAdapter'],
  ])('%s', async (_, page, desktop, adapterClass) => {
    vi.stubGlobal('window', page);
    const { isDesktopShell } = await import('./hostBridge.ts');
    const { createStorageAdapter } = await import('./createStorageAdapter.ts');
    expect(isDesktopShell).toBe(desktop);
    expect(createStorageAdapter().constructor.name).toBe(adapterClass);
  });

  it('outside the shell a host command fails at once with an Error', async () => {
    const { callHostCommand } = await import('./hostBridge.ts');
    await expect(callHostCommand('get_all', { collection: 'users' })).rejects.toBeInstanceOf(Error);
  });
});
