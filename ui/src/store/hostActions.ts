/*
 * What screens ask of the host beyond the storage: the data folder and its
 * move, files through the native dialogs, opening links, help and chats,
 * the owner-PIN recovery, the window's close and the update install. Each
 * goes through the environment's host commands, so a test can hand the
 * store the real host or a stand-in.
 */
import { openWhatsappChat } from '../customers/whatsapp.ts';
import { openCustomersListFile, saveCustomersListFile } from '../customers/customerListFile.ts';
import { autoBackupKeep, backupFileName } from '../settings/backupFiles.ts';
import { openHelp } from '../shell/help.ts';
import { openJsonFile, saveJsonFile } from '../shell/jsonFiles.ts';
import { openExternalUrl, openExternalWithFallback } from '../shell/openExternalUrl.ts';
import { loadCatalogue, refreshCatalogue, scheduleCatalogueRefresh } from '../shell/productCatalogue.ts';
import { downloadAndInstallUpdate } from '../shell/updateInstall.ts';
import type { HostAccess } from '../storage/hostCommands.ts';
import { getAppInfo } from '../users/PinRecoveryDialogRequest.ts';
import { activityDetails } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import type { HostActions } from './sliceTypes.ts';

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
