/*
 * Every host command the interface sends outside the storage adapter, one
 * typed function each. Answers are read here, once: a caller gets the
 * value's own type, never the bridge's unknown. Failures pass through as the
 * command's error text. The functions are made over a call, so the store's
 * environment can hold the page's bridge or a test's stand-in.
 */
import { callHostCommand, type HostArgs, type HostEvent, listenHostEvent } from './hostBridge.ts';

export type HostCall = (name: string, args?: HostArgs) => Promise<unknown>;
export type HostListen = (name: string, callback: (event: HostEvent) => void) => Promise<() => Promise<void>>;

/** Where the running program keeps its data. */
export interface DataPaths {
  readonly db_path: string;
  readonly data_root: string;
  readonly backup_dir: string;
  readonly is_portable: boolean;
  readonly pointer_broken: boolean;
}

/** The release the shell's updater found, as the shell words it. */
export interface ShellUpdate {
  readonly version: string;
  readonly currentVersion: string;
  readonly date?: string;
  readonly body?: string;
}

/** The install's progress, as the shell reports it. */
export type ShellUpdaterEvent =
  | { readonly event: 'Started'; readonly data: { readonly contentLength?: unknown } }
  | { readonly event: 'Progress'; readonly data: { readonly chunkLength?: unknown } }
  | { readonly event: 'Finished' };

function readDataPaths(answer: unknown): DataPaths {
  const value: unknown = JSON.parse(String(answer));
  const paths = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const text = (key: string): string => (typeof paths[key] === 'string' ? paths[key] : '');
  return {
    db_path: text('db_path'),
    data_root: text('data_root'),
    backup_dir: text('backup_dir'),
    is_portable: paths.is_portable === true,
    pointer_broken: paths.pointer_broken === true,
  };
}

const optionalText = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

function readShellUpdate(answer: unknown): ShellUpdate | null {
  if (answer === null || answer === undefined) return null;
  if (typeof answer !== 'object') throw new Error('unexpected answer of the update check');
  const fields = answer as Record<string, unknown>;
  if (typeof fields.version !== 'string' || fields.version === '') {
    throw new Error('unexpected answer of the update check');
  }
  const date = optionalText(fields.date);
  const body = optionalText(fields.body);
  return {
    version: fields.version,
    currentVersion: optionalText(fields.currentVersion) ?? '',
    ...(date === undefined ? {} : { date }),
    ...(body === undefined ? {} : { body }),
  };
}

function readUpdaterEvent(payload: unknown): ShellUpdaterEvent | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { event, data } = payload as { event?: unknown; data?: unknown };
  const fields = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  if (event === 'Started') return { event, data: { contentLength: fields.contentLength } };
  if (event === 'Progress') return { event, data: { chunkLength: fields.chunkLength } };
  if (event === 'Finished') return { event };
  return null;
}

/** Calls `onRequest` in place of closing; gives the function that removes the listener. */
export type CloseInterception = (onRequest: () => void) => () => void;

interface CloseEvent {
  preventDefault(): void;
}

interface CloseEventBridge {
  listen(event: string, callback: (event: CloseEvent) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
}

const closeRequested = 'window:close-requested';

/*
 * A listener that is registered holds the window's close back; the page then
 * destroys the window itself once it is done. Without a registered listener
 * the shell closes on its own, so a page that never gets this far never
 * blocks closing.
 */
const interceptCloseOverBridge: CloseInterception = (onRequest) => {
  const bridge = window.hostBridge as unknown as CloseEventBridge;
  const registered = bridge.listen(closeRequested, (event) => {
    event.preventDefault();
    onRequest();
  });
  return () => {
    void registered.then((id) => bridge.unlisten(closeRequested, id)).catch(() => undefined);
  };
};

/** A dialog's chosen path; a cancelled dialog answers something else. */
const pathOrNull = (answer: unknown): string | null => (typeof answer === 'string' ? answer : null);

export function hostCommandsOver(
  call: HostCall,
  listen: HostListen = listenHostEvent,
  interceptClose: CloseInterception = interceptCloseOverBridge,
) {
  const done = async (name: string, args: HostArgs = {}): Promise<void> => {
    await call(name, args);
  };
  const text = async (name: string, args: HostArgs = {}): Promise<string> => String(await call(name, args));
  return {
    getDataPaths: async (): Promise<DataPaths> => readDataPaths(await call('get_data_paths', {})),
    /** Null when the dialog was cancelled or answered no folder. */
    chooseFolder: async (title: string): Promise<string | null> => {
      const chosen = await call('choose_folder', { title });
      return typeof chosen === 'string' && chosen !== '' ? chosen : null;
    },
    /** The database file's new path. */
    moveDatabase: (newDir: string): Promise<string> => text('move_database', { newDir }),
    setBackupDir: (dir: string): Promise<void> => done('set_backup_dir', { dir }),
    wipeBusinessData: (): Promise<void> => done('wipe_business_data'),
    saveAutoBackup: (json: string, keep: number): Promise<void> => done('save_auto_backup', { json, keep }),
    /** Never answered when it works: the program ends while the call is open. */
    restartApp: (): Promise<void> => done('restart_app'),

    saveBackupDialog: async (defaultName: string): Promise<string | null> =>
      pathOrNull(await call('save_backup_dialog', { defaultName })),
    openBackupDialog: async (): Promise<string | null> => pathOrNull(await call('open_backup_dialog', {})),
    openImportDialog: async (): Promise<string | null> => pathOrNull(await call('open_import_dialog', {})),
    writeTextFile: (filePath: string, content: string): Promise<void> => done('write_text_file', { filePath, content }),
    readTextFile: (filePath: string): Promise<string> => text('read_text_file', { filePath }),
    readImportFile: (filePath: string): Promise<string> => text('read_import_file', { filePath }),

    openExternal: (url: string): Promise<void> => done('open_external', { url }),
    openHelp: (page: string): Promise<void> => done('open_help', { page }),
    /** False also when the question itself failed. */
    isProtocolRegistered: (scheme: string): Promise<boolean> =>
      call('is_protocol_registered', { scheme }).then((answer) => answer === true, () => false),

    getDeviceCode: (): Promise<string> => text('get_device_code'),
    resetOwnerPin: (code: string): Promise<void> => done('reset_owner_pin', { code }),

    /** The cached catalogue's text; empty when there is none. */
    loadProductsCache: async (): Promise<string> => {
      const cached = await call('load_products_cache', {});
      return typeof cached === 'string' ? cached : '';
    },
    saveProductsCache: (json: string): Promise<void> => done('save_products_cache', { json }),

    /** Null when the shell does not report them as text. */
    appName: async (): Promise<string | null> => optionalText(await call('shell:app.name', {})) ?? null,
    appVersion: async (): Promise<string | null> => optionalText(await call('shell:app.version', {})) ?? null,
    /** Only inside the desktop shell. */
    interceptCloseRequest: interceptClose,
    destroyWindow: (): Promise<void> => done('shell:window.destroy'),
    /** Null when no newer version exists. */
    checkForUpdate: async (): Promise<ShellUpdate | null> => readShellUpdate(await call('shell:updater.check', {})),
    /**
     * Downloads, verifies and installs the offered release, reporting its
     * progress; resolves once it is in place. The shell installs only the
     * release its own check offered.
     */
    installUpdate: async (version: string, onEvent: (event: ShellUpdaterEvent) => void): Promise<void> => {
      const stop = await listen('updater:download', ({ payload }) => {
        const event = readUpdaterEvent(payload);
        if (event !== null) onEvent(event);
      });
      try {
        await call('shell:updater.download_and_install', { version });
      } finally {
        await stop().catch(() => undefined);
      }
    },
  };
}

export type HostCommands = ReturnType<typeof hostCommandsOver>;

/** The host as page code is handed it: whether the desktop shell is there, and its commands. */
export interface HostAccess {
  readonly isDesktopShell: boolean;
  readonly commands: HostCommands;
}

/** The page's own: over the shell's bridge. */
export const hostCommands: HostCommands = hostCommandsOver(callHostCommand);
