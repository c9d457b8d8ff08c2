/*
 * The sidebar's sections and entries, in the order staff meet them. Labels
 * are the pages' own titles.
 */
import { type PageId, pageTitles } from '../users/roles.ts';

export interface SidebarItem {
  readonly page: PageId;
  readonly label: string;
  readonly icon: string;
}

export interface SidebarSection {
  readonly title: string;
  readonly items: readonly SidebarItem[];
}

const item = (page: PageId, icon: string): SidebarItem => ({ page, label: pageTitles[page], icon });

export const sidebarSections: readonly SidebarSection[] = [
  {
    title: 'التشغيل',
    items: [
      item('dashboard', '📊'),
      item('appointments', '📅'),
      item('barbers', '💇'),
      item('services', '✂️'),
      item('packages', '🎁'),
      item('customers', '👥'),
    ],
  },
  {
    title: 'المالية',
    items: [
      item('customer_statement', '📇'),
      item('expenses', '💸'),
      item('advances', '💵'),
      item('debts', '🧾'),
      item('payables', '📤'),
      item('financial_statements', '🗂️'),
      item('cash_box', '🧮'),
      item('partners', '🤝'),
      item('barber_statement', '📋'),
      item('closing', '🔒'),
      item('reports', '📈'),
    ],
  },
  { title: 'شؤون العاملين', items: [item('hr', '🕒'), item('hr_reports', '🗒️')] },
  { title: 'النظام', items: [item('settings', '⚙️'), item('activity', '🕐')] },
];
