/* The head every page shares: its Arabic title with the help button beside it. */
import type { ReactNode } from 'react';
import { pageTitles, type PageId } from '../users/roles.ts';
import { HelpButton } from './HelpButton.tsx';

export function PageTitle({ page, children }: { page: PageId; children?: ReactNode }) {
  return (
    <div className="mb-4 flex items-center gap-2">
      <h1 className="text-2xl font-bold text-slate-800">{pageTitles[page]}</h1>
      <HelpButton pageKey={page} sectionLabel={pageTitles[page]} />
      {children}
    </div>
  );
}
