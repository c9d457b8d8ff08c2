/*
 * The shape of the interface's one store: its state keys and what every
 * group of actions is handed when the store is made. Each group of actions lives in its own module and is joined into one
 * state object by `createAppStore`; a state update replaces only the keys it
 * names.
 */
import type { NewsFeed } from '../shell/newsFeed.ts';
import type { HostCommands } from '../storage/hostCommands.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { BarberRecord, CustomerRecord, UserRecord } from './records.ts';
import type { ChangedCollections, DataVersions } from './dataVersions.ts';
import type {
  ActivityReads,
  ActivitySlice,
  CatalogueActions,
  CustomerActions,
  CustomerListActions,
  ExportImportActions,
  HostActions,
  MoneySlice,
  NavigationSlice,
  NewsSlice,
  PhotoActions,
  RefreshSlice,
  SessionSlice,
  SettingsSlice,
  StaffActions,
  StaffReads,
  StartupSlice,
  UpdateSlice,
  UpdateStatus,
  UserActions,
  VisitSlice,
} from './sliceTypes.ts';

/** The working data held in memory; which rows and in what order is the refresh's business. */
export interface AppData {
  users: UserRecord[];
  barbers: BarberRecord[];
  serviceCategories: Row[];
  services: Row[];
  customers: CustomerRecord[];
  customerPhotos: Row[];
  /** Customer id to the data of that customer's primary photo (empty text when none). */
  primaryPhotoMap: Readonly<Record<string, string>>;
  /** The selected day's visits, and their service lines and payments. */
  appointments: Row[];
  dayServiceLines: Row[];
  dayPayments: Row[];
  currencies: Row[];
  exchangeRates: Row[];
  dailyClosings: Row[];
  expenseCategories: Row[];
  advances: Row[];
  advanceInstallments: Row[];
  packages: Row[];
  packageItems: Row[];
  /** The debts still open; paid ones are read from the host when a page asks. */
  openDebts: Row[];
  payables: Row[];
  leaves: Row[];
  partners: Row[];
}

export const emptyAppData = (): AppData => ({
  users: [],
  barbers: [],
  serviceCategories: [],
  services: [],
  customers: [],
  customerPhotos: [],
  primaryPhotoMap: {},
  appointments: [],
  dayServiceLines: [],
  dayPayments: [],
  currencies: [],
  exchangeRates: [],
  dailyClosings: [],
  expenseCategories: [],
  advances: [],
  advanceInstallments: [],
  packages: [],
  packageItems: [],
  openDebts: [],
  payables: [],
  leaves: [],
  partners: [],
});

export interface StoreBase {
  /** Fixed at creation; every action reads and writes through it, and its writes move `dataVersions`. */
  readonly adapter: StorageAdapter;
  /** Per collection, a number that moves whenever the collection changes (see dataVersions.ts). */
  dataVersions: DataVersions;
  noteChanged(collections: ChangedCollections): void;
}

export type AppState = StoreBase &
  AppData &
  StartupSlice &
  RefreshSlice &
  SessionSlice &
  NavigationSlice &
  SettingsSlice &
  ActivitySlice &
  ActivityReads &
  UserActions &
  StaffActions &
  StaffReads &
  CatalogueActions &
  CustomerActions &
  CustomerListActions &
  PhotoActions &
  ExportImportActions &
  HostActions &
  NewsSlice &
  UpdateSlice &
  MoneySlice &
  VisitSlice;

/** What the store reaches beyond its adapter; tests put loopback or scripted stand-ins here. */
export interface StoreEnvironment {
  readonly isDesktopShell: boolean;
  /** The host commands that bypass the adapter. */
  readonly hostCommands: HostCommands;
  readonly fetchNewsFeed: () => Promise<NewsFeed | null>;
  readonly fetchUpdateStatus: () => Promise<UpdateStatus>;
}

export type StoreSet = (partial: Partial<AppState> | ((state: AppState) => Partial<AppState>)) => void;
export type StoreGet = () => AppState;

export interface StoreContext {
  readonly set: StoreSet;
  readonly get: StoreGet;
  readonly env: StoreEnvironment;
}
