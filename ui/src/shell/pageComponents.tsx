/*
 * The router table: one component per page id. Every page component takes
 * no props and reads the store itself.
 */
import type { ComponentType } from 'react';
import { AppointmentsPage } from '../appointments/AppointmentsPage.tsx';
import { CustomersPage } from '../customers/CustomersPage.tsx';
import { SettingsPage } from '../settings/SettingsPage.tsx';
import { ActivityLogPage } from '../users/ActivityLogPage.tsx';
import type { PageId } from '../users/roles.ts';
import { CashBoxPage } from '../cash/CashBoxPage.tsx';
import { CustomerDebtsPage } from '../cash/CustomerDebtsPage.tsx';
import { DailyClosingPage } from '../cash/DailyClosingPage.tsx';
import { ExpensesPage } from '../cash/ExpensesPage.tsx';
import { PayablesPage } from '../cash/PayablesPage.tsx';
import { PartnersPage } from '../cash/PartnersPage.tsx';
import { CustomerStatementPage } from '../reports/CustomerStatementPage.tsx';
import { DashboardPage } from '../reports/DashboardPage.tsx';
import { FinancialStatementsPage } from '../reports/FinancialStatementsPage.tsx';
import { ReportsPage } from '../reports/ReportsPage.tsx';
import { AdvancesPage } from '../staff/AdvancesPage.tsx';
import { BarbersPage } from '../staff/BarbersPage.tsx';
import { BarberStatementPage } from '../staff/BarberStatementPage.tsx';
import { HrPage } from '../staff/HrPage.tsx';
import { HrReportsPage } from '../staff/HrReportsPage.tsx';
import { PackagesPage } from '../staff/PackagesPage.tsx';
import { ServicesPage } from '../staff/ServicesPage.tsx';

export const pageComponents: Readonly<Record<PageId, ComponentType>> = {
  dashboard: DashboardPage,
  appointments: AppointmentsPage,
  customer_statement: CustomerStatementPage,
  financial_statements: FinancialStatementsPage,
  partners: PartnersPage,
  reports: ReportsPage,
  cash_box: CashBoxPage,
  closing: DailyClosingPage,
  barbers: BarbersPage,
  services: ServicesPage,
  packages: PackagesPage,
  advances: AdvancesPage,
  hr: HrPage,
  hr_reports: HrReportsPage,
  barber_statement: BarberStatementPage,
  customers: CustomersPage,
  expenses: ExpensesPage,
  debts: CustomerDebtsPage,
  payables: PayablesPage,
  activity: ActivityLogPage,
  settings: SettingsPage,
};
