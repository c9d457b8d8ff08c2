/*
 * The router table: one component per page id. Every page component takes
 * no props and reads the store itself. Pages whose screens are still to
 * come render the shared page frame alone.
 */
import type { ComponentType } from 'react';
import { pageIds, type PageId } from '../users/roles.ts';
import { CashBoxPage } from '../cash/CashBoxPage.tsx';
import { CustomerDebtsPage } from '../cash/CustomerDebtsPage.tsx';
import { DailyClosingPage } from '../cash/DailyClosingPage.tsx';
import { ExpensesPage } from '../cash/ExpensesPage.tsx';
import { PayablesPage } from '../cash/PayablesPage.tsx';
import { PagePlaceholder } from './PagePlaceholder.tsx';

function framedPage(page: PageId): ComponentType {
  const Page = () => <PagePlaceholder page={page} />;
  Page.displayName = `Page(${page})`;
  return Page;
}

const builtPages: Partial<Record<PageId, ComponentType>> = {
  cash_box: CashBoxPage,
  closing: DailyClosingPage,
  expenses: ExpensesPage,
  debts: CustomerDebtsPage,
  payables: PayablesPage,
};

export const pageComponents: Readonly<Record<PageId, ComponentType>> = Object.fromEntries(
  pageIds.map((page) => [page, builtPages[page] ?? framedPage(page)]),
) as Record<PageId, ComponentType>;
