/*
 * What each group of the store's actions offers, with the shapes its actions
 * take and give. The store's state joins them (appStore.ts) and each group's
 * module makes its own; screens name these types when they hand an action
 * its fields. Only rule and storage types come in here, so that neither the
 * store's shape nor a group needs another group's module for a type.
 */
import type { CashFilter } from '../cash/cashBox.ts';
import type { CashDay, CashLedgerRow } from '../cash/ledger.ts';
import type { ImportedContact } from '../customers/contactParsing.ts';
import type { CustomersListEntry, CustomersListFile } from '../customers/customerListFile.ts';
import type { WaTemplateKind } from '../customers/whatsapp.ts';
import type { PeriodVisitTotals, RankedCustomer } from '../reports/customerStatement.ts';
import type { PeriodRange } from '../reports/periods.ts';
import type { ExpenseTotals, PeriodReportTotals } from '../reports/reportFigures.ts';
import type { BalanceTotals, PartyBalanceRow } from '../reports/statementFigures.ts';
import type { BackupData, FullBackup } from '../settings/backupDocument.ts';
import type { NewsItem } from '../shell/newsFeed.ts';
import type { CatalogueListing } from '../shell/productCatalogue.ts';
import type { ProgressListener } from '../shell/updateInstall.ts';
import type { BarberPayTotals, BarberStatementReads } from '../staff/barberStatement.ts';
import type { AttendanceEntry, HrPeriodTotals } from '../staff/hrRecords.ts';
import type { DataPaths, ShellUpdate } from '../storage/hostCommands.ts';
import type { OwedCollection, Row, WriteStep } from '../storage/storageAdapter.ts';
import type { AppInfo } from '../users/PinRecoveryDialogRequest.ts';
import type { BookingRequest, CheckoutInput, QuickServiceRequest } from './appointmentRequests.ts';
import type { AppointmentStatus, CashRefType, CashType } from './vocabulary.ts';
import type { DayHours } from './workingHours.ts';

// The activity log (activity.ts).

export type ActivityAction =
  | 'login'
  | 'create'
  | 'add'
  | 'update'
  | 'delete'
  | 'complete'
  | 'correct'
  | 'undo_complete'
  | 'close_day'
  | 'import'
  | 'archive'
  | 'unarchive'
  | 'backup'
  | 'restore'
  | 'wipe';

export type ActivityEntityType =
  | 'user'
  | 'system'
  | 'appointment'
  | 'advance'
  | 'debt'
  | 'payable'
  | 'cash_transaction'
  | 'partner'
  | 'partner_distribution'
  | 'attendance'
  | 'customer'
  | 'package';

export interface ActivitySlice {
  /**
   * Writes the steps as one batch; the pages that show the log read it again
   * when the batch has moved its number.
   */
  commitSteps(steps: readonly WriteStep[]): Promise<void>;
  logActivity(action: ActivityAction, entityType: ActivityEntityType, entityId?: string, details?: string): Promise<void>;
  /** Deletes the entries older than `days` days; gives how many went. */
  purgeActivityLog(days: number): Promise<number>;
}

// The activity log as its page reads it (activityReads.ts).

export interface ActivityLogView {
  /** The record kinds present, in the order of their newest entries. */
  readonly kinds: string[];
  /** The kind the entries are of; '' for all, and for a kind no longer present. */
  readonly kind: string;
  /** How many entries of that kind are stored. */
  readonly count: number;
  /** Its first `shownActivityEntries` entries, newest first. */
  readonly entries: Row[];
}

export interface PurgePreview {
  readonly old: number;
  readonly total: number;
}

export interface ActivityReads {
  readActivityLog(kind: string): Promise<ActivityLogView>;
  /** How many entries a purge of `days` at `now` would take, of how many. */
  readPurgePreview(days: number, now: number): Promise<PurgePreview>;
  /** The entries that make a closing stale: of `appointmentIds`, logged after `since`. */
  readVisitCorrectionsSince(since: string, appointmentIds: readonly string[]): Promise<Row[]>;
}

// The signed-in user (session.ts).

export interface SessionSlice {
  currentUser: Row | null;
  login(pin: string): Promise<boolean>;
  logout(): void;
}

// Start-up (startup.ts).

export interface StartupSlice {
  /** Set once the sign-in screen's data (accounts and settings) is read. */
  initialized: boolean;
  /** Set once the working data is read, after `initialized`. */
  workingSetLoaded: boolean;
  /** What the working data's read failed with, when it failed. */
  workingSetFailure: { readonly error: unknown } | null;
  onboardingOpen: boolean;
  /** `onboarding_done` as read at start-up, so that a sign-in decides the tour at once. */
  onboardingDone: boolean;
  demoOfferOpen: boolean;
  init(): Promise<void>;
  openOnboarding(): void;
  finishOnboarding(): Promise<void>;
  /** Closes the first-run demo offer, loading the demo salon first when asked. */
  closeDemoOffer(load: boolean): Promise<void>;
  /** Replaces the working data with the demo salon. */
  loadDemoScenario(): Promise<void>;
}

// Reading the working data again (refresh.ts).

export interface RefreshSlice {
  /** The day whose appointments are held. */
  selectedDate: string;
  setSelectedDate(date: string): Promise<void>;
  refreshAll(): Promise<void>;
  /** The accounts alone: what the sign-in screen needs. */
  refreshUsers(): Promise<void>;
  refreshAppointments(): Promise<void>;
  refreshAfterCheckout(): Promise<void>;
  /** The staff leaves alone, after a leave is added or deleted. */
  refreshLeaves(): Promise<void>;
}

// Pages (navigation.ts).

export type NavFocus =
  | {
      readonly kind: 'appointments';
      readonly view: 'list';
      readonly statusFilter?: AppointmentStatus;
      readonly editAppointmentId?: string;
    }
  | { readonly kind: 'barber_statement'; readonly tab: 'summary' | 'individual'; readonly barberId?: string }
  | { readonly kind: 'customer_statement'; readonly tab: 'individual'; readonly customerId: string }
  | { readonly kind: 'payables'; readonly editPayableId: string };

export interface NavigationSlice {
  /** A page id. */
  currentPage: string;
  navFocus: NavFocus | null;
  /** The header asked the appointments page to open its booking dialog. */
  bookingRequestOpen: boolean;
  setPage(page: string): void;
  navigateTo(page: string, focus?: NavFocus): void;
  consumeNavFocus(): void;
  requestNewBooking(): void;
  consumeBookingRequest(): void;
}

// Settings (settings.ts).

export type WaTemplates = Record<WaTemplateKind, string>;

export interface SettingsSlice {
  salonName: string;
  ownerName: string;
  ownerMobile: string;
  ownerWhatsapp: string;
  salonPhone: string;
  showWalkInOnBoard: boolean;
  workingHours: DayHours[];
  waTemplates: WaTemplates;
  setSalonName(text: string): Promise<void>;
  setOwnerName(text: string): Promise<void>;
  setOwnerMobile(text: string): Promise<void>;
  setOwnerWhatsapp(text: string): Promise<void>;
  setSalonPhone(text: string): Promise<void>;
  setShowWalkInOnBoard(on: boolean): Promise<void>;
  setWorkingHours(hours: readonly DayHours[]): Promise<void>;
  setWaTemplate(kind: WaTemplateKind, text: string): Promise<void>;
}

// Users (userActions.ts).

export interface UserActions {
  addUser(fields: Row): Promise<void>;
  updateUser(id: string, changes: Row): Promise<void>;
  /** Deactivates the account. */
  deleteUser(id: string): Promise<void>;
}

// Barbers, services and packages (catalogueActions.ts).

export interface PackageFields {
  name: string;
  /** In the package's own currency. */
  price: number;
  currency: string;
  exchange_rate?: number | null;
  duration_minutes: number;
  notes?: string | null;
  service_ids: readonly string[];
}

export interface CatalogueActions {
  addBarber(fields: Row): Promise<void>;
  updateBarber(id: string, changes: Row): Promise<void>;
  deleteBarber(id: string): Promise<void>;
  addService(fields: Row): Promise<void>;
  updateService(id: string, changes: Row): Promise<void>;
  deleteService(id: string): Promise<void>;
  addCategory(name: string): Promise<void>;
  addPackage(fields: PackageFields): Promise<void>;
  updatePackage(id: string, fields: PackageFields): Promise<void>;
  deletePackage(id: string): Promise<void>;
}

// Staff records (staffActions.ts).

export interface StaffActions {
  saveAttendanceDay(date: string, entries: readonly AttendanceEntry[]): Promise<void>;
  addAdjustment(fields: Row): Promise<void>;
  updateAdjustment(id: string, changes: Row): Promise<void>;
  deleteAdjustment(id: string): Promise<void>;
  addLeave(fields: Row): Promise<void>;
  deleteLeave(id: string): Promise<void>;
}

// Staff history as its pages read it (staffReads.ts).

/** The first rows of a list as its page shows them. */
export interface ReadWindow {
  readonly rows: Row[];
  /** Whether rows beyond the window are stored. */
  readonly more: boolean;
}

/** How many rows of each list of a barber's statement are drawn. */
export interface StatementShown {
  readonly lines: number;
  readonly attendance: number;
  readonly recovered: number;
  readonly hand: number;
}

export interface StaffReads {
  readAttendanceDay(date: string): Promise<Row[]>;
  /** Every barber's attendance days and hand-entered rewards and penalties of the period, as totals. */
  readHrReportTotals(from: string, to: string): Promise<HrPeriodTotals>;
  /** One barber's first `count` attendance days of the period, newest first. */
  readBarberAttendance(barberId: string, from: string, to: string, count: number): Promise<ReadWindow>;
  /** One barber's first `count` rewards and penalties of the period entered by hand, newest first. */
  readBarberAdjustments(barberId: string, from: string, to: string, count: number): Promise<ReadWindow>;
  /** The first `count` rewards and penalties entered by hand, newest first, of one barber or ('') of all. */
  readHandAdjustments(barberId: string, count: number): Promise<ReadWindow>;
  /** One barber's statement of the period, with the first `shown` rows of each of its lists. */
  readBarberStatement(barberId: string, from: string, to: string, shown: StatementShown): Promise<BarberStatementReads>;
  readBarberPayTotals(from: string, to: string): Promise<BarberPayTotals>;
}

// Customers (customerActions.ts).

export type CustomerDeletion = { ok: true } | { ok: false; reason: string };

export interface CustomerActions {
  addCustomer(fields: Row): Promise<Row>;
  updateCustomer(id: string, changes: Row): Promise<void>;
  archiveCustomer(id: string, reason?: string): Promise<void>;
  unarchiveCustomer(id: string): Promise<void>;
  deleteCustomer(id: string): Promise<CustomerDeletion>;
  /** Deletes every customer without history; `kept` is how many customers remain. */
  deleteAllFreeCustomers(): Promise<{ deleted: number; kept: number }>;
  /** Deletes the given customers that have no history; the others are `skipped`. */
  deleteCustomersByIds(ids: readonly string[]): Promise<{ deleted: number; skipped: number }>;
  getLinkedCustomerIds(): Promise<Set<string>>;
}

// The customers' list file and imported contacts (customerListActions.ts).

export interface CustomerListActions {
  /** Adds one customer per contact; gives how many. */
  importCustomers(contacts: readonly ImportedContact[]): Promise<number>;
  exportCustomersList(): Promise<CustomersListFile>;
  restoreCustomersList(entries: readonly CustomersListEntry[]): Promise<{ imported: number; photos: number }>;
}

// Customer photos (photoActions.ts).

export interface PhotoActions {
  /** Sets `customerPhotos` to the customer's photos, primary first. */
  loadCustomerPhotos(customerId: string): Promise<void>;
  /** Refuses with PHOTO_LIMIT_REACHED when the customer already has the most photos allowed. */
  addCustomerPhoto(customerId: string, data: string, label?: string): Promise<void>;
  /** For a photo of `customerPhotos`. */
  deleteCustomerPhoto(photoId: string): Promise<void>;
  /** For a photo of `customerPhotos`. */
  setPrimaryPhoto(photoId: string): Promise<void>;
  /** Fills `primaryPhotoMap` for the ids it does not hold yet. */
  loadPrimaryPhotos(customerIds: readonly string[]): Promise<void>;
}

// Appointments (appointmentActions.ts).

/** What the edit dialog sends: every field it shows, none of them required. */
export type AppointmentChanges = Partial<Omit<BookingRequest, 'source'>>;

export type AppointmentUpdateResult =
  | { readonly ok: true }
  | { readonly ok: false }
  | {
      readonly ok: false;
      readonly conflictWith: { readonly start_time: string; readonly customer_name: string };
      readonly break_minutes: number;
    };

export interface AppointmentSlice {
  /** The new appointment, or null when the barber is busy then. */
  addAppointment(request: BookingRequest): Promise<Row | null>;
  addQuickService(request: QuickServiceRequest): Promise<Row>;
  updateAppointmentStatus(id: string, status: AppointmentStatus, reason?: string): Promise<void>;
  assignBarber(id: string, barberId: string): Promise<void>;
  updateAppointment(id: string, changes: AppointmentChanges): Promise<AppointmentUpdateResult>;
  deleteAppointment(id: string, reason?: string): Promise<void>;
  /** The id of the first barber free for the whole visit, or null. */
  autoAssignBarber(appointmentId: string): Promise<string | null>;
  postponeAppointments(ids: readonly string[], date: string): Promise<number>;
}

// Checkout (checkoutActions.ts).

export type FirstCheckoutInput = CheckoutInput & { readonly appointment_id: string };

export interface CheckoutSlice {
  /** Refused with "APPOINTMENT_NOT_LOADED" unless the visit is among the selected day's. */
  completeAppointment(input: FirstCheckoutInput): Promise<void>;
  /** Gives how many were completed; visits already completed are left alone. */
  bulkCompleteAppointments(ids: readonly string[]): Promise<number>;
}

// Corrections of a completed visit (correctionActions.ts).

export type CorrectionInput = Omit<CheckoutInput, 'appointment_id'>;

export interface CorrectionSlice {
  /** Refused with "DEBT_HAS_REPAYMENTS" or "CREDIT_REVERSAL_WOULD_STRAND:<n>". */
  undoCompletion(id: string, reason?: string): Promise<void>;
  /** Refused with "CORRECTION_WOULD_OVERPAY:<n>" or "CREDIT_REVERSAL_WOULD_STRAND:<n>". */
  correctAppointmentCompletion(id: string, input: CorrectionInput, reason?: string): Promise<void>;
}

// Other days' visits (visitReads.ts).

/** Visits with the service lines that belong to them. */
export interface VisitsWithLines {
  readonly appointments: Row[];
  readonly appointmentServices: Row[];
}

export interface CustomerVisits extends VisitsWithLines {
  /** His debts, paid ones too. */
  readonly debts: Row[];
  readonly debtVisits: Row[];
}

export interface CustomerSummary {
  readonly totals: PeriodVisitTotals;
  /** How many registered customers came in the period. */
  readonly rankedCount: number;
  /** The first of them, best first; equal ones in the customers' order. */
  readonly ranked: readonly RankedCustomer[];
}

export interface VisitReads {
  /** The customers' summary of a period, with the first `shown` registered customers. */
  readCustomerSummary(range: PeriodRange, shown: number): Promise<CustomerSummary>;
  /** The period's visits and their lines. */
  readPeriodVisits(range: PeriodRange): Promise<VisitsWithLines>;
  /** Every visit and every debt of the customer, the visits' lines, and the visits the debts were left on. */
  readCustomerVisits(customerId: string): Promise<CustomerVisits>;
}

// Visits (visitActions.ts).

export type VisitSlice = AppointmentSlice & CheckoutSlice & CorrectionSlice & VisitReads;

// The cash box's own rows and a barber's payout (cashActions.ts).

export interface CashTransactionFields {
  type: CashType;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  party_name?: string | null;
  ref_type?: CashRefType | null;
  ref_id?: string | null;
  period_from?: string | null;
  period_to?: string | null;
  notes?: string | null;
}

export interface CashTransactionChanges {
  type?: CashType;
  amount?: number;
  currency?: string;
  exchange_rate?: number;
  date?: string;
  party_name?: string | null;
  notes?: string | null;
}

export interface BarberPayout {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export interface CashSlice {
  addCashTransaction(fields: CashTransactionFields): Promise<Row>;
  editCashTransaction(id: string, changes: CashTransactionChanges): Promise<void>;
  deleteCashTransaction(id: string): Promise<void>;
  payBarber(payout: BarberPayout): Promise<void>;
}

// The cash box and expenses as their pages read them (cashReads.ts).

export interface CashBoxTotals {
  readonly cashIn: number;
  readonly cashOut: number;
  readonly balance: number;
}

/** The first rows of a list and whether more follow. */
export interface RowWindow {
  readonly rows: Row[];
  readonly more: boolean;
}

export interface ExpenseDayView extends RowWindow {
  /** Over every expense of the day. */
  readonly totalSyp: number;
}

export type LedgerDay = CashDay<Row & CashLedgerRow>;

export interface CashReadSlice {
  readCashBoxTotals(): Promise<CashBoxTotals>;
  readCashBoxRows(filter: CashFilter, limit: number): Promise<RowWindow>;
  readCashDay(date: string): Promise<LedgerDay>;
  readCashRecordedAfter(date: string, moment: string): Promise<Row[]>;
  readCashOfTypeIn(type: string, range: PeriodRange): Promise<Row[]>;
  readDistributionsFor(from: string, to: string): Promise<Row[]>;
  readExpensesOfDay(date: string, limit: number): Promise<ExpenseDayView>;
  /** The period's expense totals, those of none of `categories` apart. */
  readExpenseStatement(range: PeriodRange, categories: readonly Row[]): Promise<ExpenseTotals>;
  readExpenseRowsIn(range: PeriodRange, limit: number): Promise<RowWindow>;
  readExpenseCategoryUses(categoryId: string): Promise<number>;
}

// Expenses (expenseActions.ts).

export interface ExpenseFields {
  category_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  method: string;
  beneficiary?: string | null;
  reference?: string | null;
  notes?: string | null;
}

/** The edit form also sends the pounds it worked out; they stand unless amount, currency and rate are all given. */
export type ExpenseChanges = Partial<ExpenseFields> & { amount_syp?: number };

export interface ExpenseSlice {
  addExpense(fields: ExpenseFields): Promise<void>;
  updateExpense(id: string, changes: ExpenseChanges): Promise<void>;
  deleteExpense(id: string): Promise<void>;
  addExpenseCategory(name: string): Promise<void>;
  updateExpenseCategory(id: string, name: string): Promise<void>;
  deleteExpenseCategory(id: string): Promise<void>;
}

// Staff advances (advanceActions.ts).

export interface AdvanceFields {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  reason?: string | null;
  deduction_type: string;
  installments_count: number;
  notes?: string | null;
}

export interface NewAdvanceFields extends AdvanceFields {
  /** An advance given before the program was used: recorded, but no money leaves the drawer now. */
  is_opening?: boolean;
}

export interface AdvanceSlice {
  addAdvance(fields: NewAdvanceFields): Promise<void>;
  updateAdvance(id: string, fields: AdvanceFields): Promise<void>;
  deleteAdvance(id: string): Promise<void>;
  payInstallment(id: string): Promise<void>;
  settleAdvance(id: string): Promise<void>;
}

// Exchange rates (rateActions.ts).

export interface RateSlice {
  setExchangeRate(code: string, rate: number): Promise<void>;
}

// The daily closing (closingActions.ts).

export interface CloseDayInput {
  date?: string;
  cash_actual: number;
  notes?: string | null;
}

export interface ClosingSlice {
  closeDay(input: CloseDayInput): Promise<void>;
  reopenDay(date: string): Promise<void>;
}

// Customer debts (debtActions.ts).

export interface DebtFields {
  customer_id: string;
  appointment_id?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  notes?: string | null;
}

export interface DebtChanges {
  amount?: number;
  currency?: string;
  exchange_rate?: number;
  date?: string;
  notes?: string | null;
}

export interface DebtSlice {
  addDebt(fields: DebtFields): Promise<void>;
  editDebt(id: string, changes: DebtChanges): Promise<void>;
  payDebt(id: string, amount: number, rate: number, date?: string): Promise<void>;
  deleteDebt(id: string): Promise<void>;
}

// Debts as their pages read them (debtReads.ts).

/** Which debts the debts page lists. */
export type DebtStatus = 'open' | 'paid' | 'all';

export interface DebtReads {
  /** The debts of one status, or every one. */
  readDebts(status: DebtStatus): Promise<Row[]>;
  readVisitDebts(appointmentId: string): Promise<Row[]>;
  /** Over every debt or payable of every period. */
  readOwedTotals(collection: OwedCollection): Promise<OwedTotals>;
  /** The first `limit` parties by what stays open, largest first. */
  readPartyBalances(collection: OwedCollection, limit: number): Promise<PartyBalanceWindow>;
  /** The period's records, newest date first, a window of them. */
  readOwedRecordsIn(collection: OwedCollection, range: PeriodRange, limit: number): Promise<RowWindow>;
}

export interface OwedTotals {
  readonly totals: BalanceTotals;
  /** What stays open in other currencies, each sum as its currency writes it. */
  readonly foreign: readonly string[];
}

export interface PartyBalanceWindow {
  readonly rows: readonly PartyBalanceRow[];
  readonly more: boolean;
}

// Payables (payableActions.ts).

export interface PayableFields {
  party_name: string;
  description?: string | null;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  due_date?: string | null;
  notes?: string | null;
}

export type PayableChanges = Partial<PayableFields>;

export interface PayableSlice {
  addPayable(fields: PayableFields): Promise<void>;
  editPayable(id: string, changes: PayableChanges): Promise<void>;
  payPayable(id: string, amount: number, rate: number): Promise<void>;
  deletePayable(id: string): Promise<void>;
}

// Partners and the distribution of profit (partnerActions.ts).

export interface PartnerFields {
  name: string;
  share_percent: number;
  phone?: string | null;
  notes?: string | null;
}

export interface PartnerChanges {
  name?: string;
  share_percent?: number;
  phone?: string | null;
  is_active?: number | boolean;
  notes?: string | null;
}

export interface ProfitDistribution {
  netProfit: number;
  period_from: string;
  period_to: string;
  date: string;
}

export interface DistributionResult {
  count: number;
  total: number;
}

export interface PartnerSlice {
  addPartner(fields: PartnerFields): Promise<void>;
  updatePartner(id: string, changes: PartnerChanges): Promise<void>;
  deletePartner(id: string): Promise<void>;
  distributeProfits(input: ProfitDistribution): Promise<DistributionResult>;
}

// The period report's totals, summed by the host (reportReads.ts).

export interface ReportReads {
  readPeriodReport(range: PeriodRange): Promise<PeriodReportTotals>;
}

// Money outside checkout (moneyActions.ts).

export type MoneySlice = CashSlice &
  CashReadSlice &
  ExpenseSlice &
  AdvanceSlice &
  RateSlice &
  ClosingSlice &
  DebtSlice &
  DebtReads &
  PayableSlice &
  PartnerSlice &
  ReportReads;

// The full backup (exportImport.ts).

export interface ExportImportActions {
  exportAll(): Promise<FullBackup>;
  /** Takes a full backup, or bare backup data. */
  importAll(document: FullBackup | BackupData): Promise<void>;
}

// What the host does beside storage (hostActions.ts).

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

// The maker's news (news.ts).

export interface NewsSlice {
  newsItems: readonly NewsItem[];
  newsUpdatedAt: string;
  newsUnread: boolean;
  newsOpen: boolean;
  loadNewsCache(): Promise<void>;
  /** True when a fresh feed came. */
  fetchNews(force?: boolean): Promise<boolean>;
  openNews(): void;
  markNewsRead(): Promise<void>;
  closeNews(): void;
}

// Updates (update.ts).

export interface UpdateInfo {
  readonly version: string;
  /** The installed version as the updater reports it. */
  readonly current: string;
  readonly notes: string;
  readonly date: string;
}

export type UpdateStatus =
  | { readonly kind: 'available'; readonly info: UpdateInfo; readonly raw: ShellUpdate }
  | { readonly kind: 'up-to-date' }
  | { readonly kind: 'failed'; readonly reason: string };

export type UpdateCheckOutcome = 'available' | 'up-to-date' | 'skipped' | 'failed';

export interface UpdateSlice {
  isPortable: boolean;
  appVersion: string;
  updateAvailable: UpdateInfo | null;
  /** What the update dialog downloads and installs. */
  updateRaw: ShellUpdate | null;
  updateOpen: boolean;
  updateDismissedVersion: string;
  detectRuntime(): Promise<void>;
  checkForUpdates(force?: boolean): Promise<UpdateCheckOutcome>;
  openUpdate(): void;
  closeUpdate(): void;
  dismissUpdate(): Promise<void>;
}
