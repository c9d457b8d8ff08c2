/*
 * Who may open which page. The interface has 21 pages, each named by a page
 * id; a user's role decides the pages, and a custom user carries its own
 * list in `allowed_pages`. Finance access is the coarser right that decides
 * whether money shows on pages everybody may open. The settings page is
 * never granted to a custom user, and a custom user always keeps the
 * dashboard. A page id names a screen, never a collection.
 */

/** The pages that show money: the picker's finance group, and what makes a custom user see money. */
export const financePages = [
  'customer_statement',
  'expenses',
  'advances',
  'debts',
  'payables',
  'financial_statements',
  'cash_box',
  'partners',
  'barber_statement',
  'closing',
  'reports',
] as const;

export const pageIds = [
  'dashboard',
  'appointments',
  'barbers',
  'services',
  'packages',
  'customers',
  ...financePages,
  'activity',
  'hr',
  'hr_reports',
  'settings',
] as const;

export type PageId = (typeof pageIds)[number];

const knownPages: ReadonlySet<string> = new Set(pageIds);

export function isPageId(value: unknown): value is PageId {
  return typeof value === 'string' && knownPages.has(value);
}

export const pageTitles: Readonly<Record<PageId, string>> = {
  dashboard: 'الرئيسية',
  appointments: 'مواعيد الزبائن',
  barbers: 'الحلاقون والعاملون',
  services: 'خدمات الصالون',
  packages: 'الباقات والعروض',
  customers: 'قائمة الزبائن',
  customer_statement: 'كشف حساب الزبائن',
  expenses: 'مصروفات الصالون',
  advances: 'سلف العاملين',
  debts: 'ديون الزبائن',
  payables: 'التزامات الصالون',
  financial_statements: 'الكشوف المالية',
  cash_box: 'صندوق الحركات المالية',
  partners: 'الشركاء وتوزيع الأرباح',
  barber_statement: 'حسابات الحلاقين',
  closing: 'الإغلاق اليومي',
  reports: 'التقارير والتحليلات',
  activity: 'سجل العمليات',
  hr: 'شؤون العاملين',
  hr_reports: 'تقارير العاملين',
  settings: 'إعدادات التطبيق',
};

export interface PageGroup {
  readonly label: string;
  readonly pages: readonly PageId[];
}

/** The custom-pages picker's groups, in order; within a group the pages keep `pageIds` order. */
export const pageGroups: readonly PageGroup[] = [
  {
    label: 'التشغيل',
    pages: ['dashboard', 'appointments', 'barbers', 'services', 'packages', 'customers'],
  },
  { label: 'المالية', pages: financePages },
  { label: 'شؤون العاملين', pages: ['hr', 'hr_reports'] },
  { label: 'النظام', pages: ['activity'] },
];

export const grantablePages: readonly PageId[] = pageIds.filter((page) => page !== 'settings');

export const roleOrder = ['owner', 'manager', 'reception', 'custom'] as const;

export type Role = (typeof roleOrder)[number];

/** For `custom` only the page it always has; its real list comes from `pagesForUser`. */
export const rolePages: Readonly<Record<Role, readonly PageId[]>> = {
  owner: pageIds,
  manager: grantablePages,
  reception: ['dashboard', 'appointments', 'customers', 'hr'],
  custom: ['dashboard'],
};

export const roleLabels: Readonly<Record<Role, string>> = {
  owner: 'مالك',
  manager: 'مدير',
  reception: 'موظف استقبال',
  custom: 'مخصص',
};

export const roleDescriptions: Readonly<Record<Role, string>> = {
  owner: 'وصول كامل لكل الأقسام بما فيها الإعدادات وإدارة المستخدمين',
  manager: 'العمليات والتقارير المالية كاملة، بدون الإعدادات وإدارة المستخدمين',
  reception: 'المواعيد والزبائن وتسجيل الحضور فقط، بدون أي نوافذ مالية',
  custom: 'تفصيل الصلاحيات على المقاس — اختر الأقسام المتاحة لهذا المستخدم تحديداً',
};

/**
 * A users row as far as the rights read it: the signed-in row carries
 * `allowed_pages` as stored JSON text, the store's list as a list.
 */
export type RoleUser = { readonly role?: unknown; readonly allowed_pages?: unknown } | null | undefined;

const grantable: ReadonlySet<string> = new Set(grantablePages);

/** A custom user's granted pages in stored order, duplicates kept; anything unreadable grants nothing. */
export function parseAllowedPages(value: unknown): PageId[] {
  let list = value;
  if (typeof value === 'string') {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(list)) return [];
  return list.filter((entry): entry is PageId => typeof entry === 'string' && grantable.has(entry));
}

export function pagesForUser(user: RoleUser): PageId[] {
  if (user === null || user === undefined) return [];
  switch (user.role) {
    case 'owner':
    case 'manager':
    case 'reception':
      return [...rolePages[user.role]];
    case 'custom': {
      const pages = [...new Set(parseAllowedPages(user.allowed_pages))];
      if (!pages.includes('dashboard')) pages.push('dashboard');
      return pages;
    }
    default:
      return [];
  }
}

export function canAccessPage(user: RoleUser, page: string): boolean {
  return (pagesForUser(user) as readonly string[]).includes(page);
}

export function hasFinanceAccess(user: RoleUser): boolean {
  if (user === null || user === undefined) return false;
  switch (user.role) {
    case 'owner':
    case 'manager':
      return true;
    case 'custom': {
      const pages = pagesForUser(user);
      return financePages.some((page) => pages.includes(page));
    }
    default:
      return false;
  }
}
