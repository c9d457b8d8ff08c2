/*
 * Picks the storage for the page's whole life: the host inside the desktop
 * shell, IndexedDB in a plain browser.
 */
import { DesktopAdapter } from './desktopAdapter.ts';
import { isDesktopShell } from './hostBridge.ts';
import { IndexedDbAdapter } from './indexedDbAdapter.ts';
import type { StorageAdapter } from './storageAdapter.ts';

export function createStorageAdapter(): StorageAdapter {
  return isDesktopShell ? new DesktopAdapter() : new IndexedDbAdapter();
}
