/*
 * The router table: one component per page id. Every page component takes
 * no props and reads the store itself. Pages whose screens are still to
 * come render the shared page frame alone.
 */
import type { ComponentType } from 'react';
import { AppointmentsPage } from '../appointments/AppointmentsPage.tsx';
import { pageIds, type PageId } from '../users/roles.ts';
import { PagePlaceholder } from './PagePlaceholder.tsx';

function framedPage(page: PageId): ComponentType {
  const Page = () => <PagePlaceholder page={page} />;
  Page.displayName = `Page(${page})`;
  return Page;
}

export const pageComponents: Readonly<Record<PageId, ComponentType>> = {
  ...(Object.fromEntries(pageIds.map((page) => [page, framedPage(page)])) as Record<PageId, ComponentType>),
  appointments: AppointmentsPage,
};
