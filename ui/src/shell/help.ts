/*
 * Help: one local page per page of the program, installed beside it and
 * opened in the system viewer by the host. When the local file cannot be
 * opened, the same file of the maker's online guide opens instead; the user
 * is never shown a failure.
 */
import type { HostAccess } from '../storage/hostCommands.ts';
import type { PageId } from '../users/roles.ts';
import { makerSite } from './makerSite.ts';
import { openExternalWithFallback } from './openExternalUrl.ts';

export const onlineHelpBaseUrl = `${makerSite}/kavelopro/help/`;

export const generalHelpFile = 'index.html';

export const helpFiles: Readonly<Record<PageId, string>> = {
  dashboard: '01.html',
  appointments: '02.html',
  barbers: '03.html',
  services: '04.html',
  packages: '05.html',
  customers: '06.html',
  customer_statement: '07.html',
  expenses: '08.html',
  advances: '09.html',
  debts: '10.html',
  payables: '11.html',
  financial_statements: '12.html',
  cash_box: '13.html',
  partners: '14.html',
  barber_statement: '15.html',
  closing: '16.html',
  reports: '17.html',
  hr: '18.html',
  hr_reports: '19.html',
  settings: '20.html',
  activity: '21.html',
};

/** The help file of a page id; a key without a page of its own gets the general help. */
export function helpFileFor(pageKey: string): string {
  return Object.hasOwn(helpFiles, pageKey) ? helpFiles[pageKey as PageId] : generalHelpFile;
}

export async function openHelp(host: HostAccess, file: string): Promise<void> {
  if (host.isDesktopShell) {
    try {
      await host.commands.openHelp(file);
      return;
    } catch {
      // The local file is missing or the viewer failed: the online guide has the same page.
    }
  }
  await openExternalWithFallback(host, onlineHelpBaseUrl + file);
}
