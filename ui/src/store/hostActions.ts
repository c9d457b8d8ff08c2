/*
 * What screens ask of the host beyond the storage: the data folder and its
 * move, files through the native dialogs, opening links, help and chats,
 * the owner-PIN recovery, the window's close and the update install. Each
 * goes through the environment's host commands, so a test can hand the
 * store the real host or a stand-in.
 */
import { openWhatsappChat } from '../customers/whatsapp.ts';
import { type CustomersListFile, openCustomersListFile, saveCustomersListFile } from '../customers/customerListFile.ts';
import { autoBackupKeep, backupFileName } from '../settings/backupFiles.ts';
import { openHelp } from '../shell/help.ts';
import { openJsonFile, saveJsonFile } from '../shell/jsonFiles.ts';
import { openExternalUrl, openExternalWithFallback } from '../shell/openExternalUrl.ts';
import { type CatalogueListing, loadCatalogue, refreshCatalogue, scheduleCatalogueRefresh } from '../shell/productCatalogue.ts';
import { downloadAndInstallUpdate, type ProgressListener } from '../shell/updateInstall.ts';
import type { DataPaths, HostAccess, ShellUpdate } from '../storage/hostCommands.ts';
import { type AppInfo, getAppInfo } from '../users/PinRecoveryDialogRequest.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext } from './appStore.ts';

export interface HostActions {
  /** Decided once, at load: the page runs inside the desktop shell. */
  readonly isDesktopShell: boolean;
  readDataPaths(): Promise<DataPaths>;
  /** Null when the dialog was cancelled. */
  chooseFolder(title: string): Promise<string | null>;
  /** The database file's new path. */
  moveDatabase(newDir: string): Promise<string>;
  setBackupDir(dir: string): Promise<void>;
  restartApp(): Promise<void>;
  /** The host keeps users, currencies, rates and settings; the store reloads and the wipe is logged first. */
  wipeBusinessData(): Promise<void>;

  /** The saved file's path, the downloads label in a browser, or null when the save dialog was cancelled. */
  exportBackupToFile(): Promise<string | null>;
  /** Never fails, since the window closes after it whatever happened. */
  autoBackupOnExit(): Promise<void>;
  /** A chosen JSON file's text and path; null outside the shell or when the dialog was cancelled. */
  openJsonFile(): Promise<{ text: string; path: string } | null>;
  saveCustomersListFile(file: CustomersListFile): Promise<string | null>;
  openCustomersListFile(): Promise<{ text: string; name: string } | null>;
  /** A chosen import file's text and path; null when the dialog was cancelled. */
  openImportFile(): Promise<{ text: string; path: string } | null>;

  openExternalUrl(url: string): Promise<void>;
  openExternalWithFallback(url: string): Promise<void>;
  openHelp(file: string): Promise<void>;
  openWhatsappChat(phone: string | null | undefined, text: string | null | undefined): Promise<boolean>;

  appInfo(): Promise<AppInfo>;
  getDeviceCode(): Promise<string>;
  resetOwnerPin(code: string): Promise<void>;

  loadCatalogue(): Promise<CatalogueListing>;
  refreshCatalogue(): Promise<CatalogueListing | null>;
  scheduleCatalogueRefresh(): void;

  /** Calls `onRequest` in place of closing the window; gives the function that stops it. */
  interceptCloseRequest(onRequest: () => void): () => void;
  destroyWindow(): Promise<void>;
  installUpdate(update: ShellUpdate, onProgress: ProgressListener): Promise<void>;
}

export function createHostActions({ get, env }: StoreContext): HostActions {
  const commands = env.hostCommands;
  const host: HostAccess = { isDesktopShell: env.isDesktopShell, commands };
  return {
    isDesktopShell: env.isDesktopShell,
    readDataPaths: () => commands.getDataPaths(),
    chooseFolder: (title) => commands.chooseFolder(title),
    moveDatabase: (newDir) => commands.moveDatabase(newDir),
    setBackupDir: (dir) => commands.setBackupDir(dir),
    restartApp: () => commands.restartApp(),

    async wipeBusinessData() {
      try {
        await commands.wipeBusinessData();
      } finally {
        get().noteChanged('all');
      }
      await get().refreshAll();
      await get().logActivity('wipe', 'system', undefined, activityDetails.businessDataWiped);
    },

    async exportBackupToFile() {
      const backup = await get().exportAll();
      return saveJsonFile(host, JSON.stringify(backup, null, 2), backupFileName());
    },

    async autoBackupOnExit() {
      if (!host.isDesktopShell) return;
      try {
        const { adapter, exportAll } = get();
        const keep = autoBackupKeep(await adapter.getSetting('auto_backup_count'));
        const backup = await exportAll();
        await commands.saveAutoBackup(JSON.stringify(backup), keep);
      } catch (failure) {
        console.error('automatic backup on exit failed:', failure);
      }
    },

    openJsonFile: () => openJsonFile(host),
    saveCustomersListFile: (file) => saveCustomersListFile(host, file),
    openCustomersListFile: () => openCustomersListFile(host),

    async openImportFile() {
      const path = await commands.openImportDialog();
      if (path === null) return null;
      return { text: await commands.readImportFile(path), path };
    },

    openExternalUrl: (url) => openExternalUrl(host, url),
    openExternalWithFallback: (url) => openExternalWithFallback(host, url),
    openHelp: (file) => openHelp(host, file),
    openWhatsappChat: (phone, text) => openWhatsappChat(host, phone, text),

    appInfo: () => getAppInfo(host),
    getDeviceCode: () => commands.getDeviceCode(),
    resetOwnerPin: (code) => commands.resetOwnerPin(code),

    loadCatalogue: () => loadCatalogue(host),
    refreshCatalogue: () => refreshCatalogue(host),
    scheduleCatalogueRefresh: () => scheduleCatalogueRefresh(host),

    interceptCloseRequest: (onRequest) => (host.isDesktopShell ? commands.interceptCloseRequest(onRequest) : () => undefined),
    destroyWindow: () => commands.destroyWindow(),
    installUpdate: (update, onProgress) =>
      downloadAndInstallUpdate((onEvent) => commands.installUpdate(update.version, onEvent), onProgress),
  };
}
