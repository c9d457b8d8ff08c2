/* One section of the settings page: a white card with its heading. */
import type { ReactNode } from 'react';

export interface SettingsCardProps {
  readonly title: ReactNode;
  readonly testId?: string | undefined;
  readonly tone?: 'plain' | 'danger' | undefined;
  readonly children?: ReactNode;
}

export function SettingsCard({ title, testId, tone = 'plain', children }: SettingsCardProps) {
  const frame = tone === 'danger' ? 'border-red-300 bg-red-50' : 'border-gray-200 bg-white';
  return (
    <section className={`space-y-3 rounded-xl border p-5 shadow-sm ${frame}`} data-testid={testId}>
      <h2 className="text-lg font-bold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

/** The common look of the page's secondary buttons. */
export const plainButton =
  'rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50';

export const primaryButton =
  'rounded-lg bg-blue-600 px-4 py-2 text-sm font-bold text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50';

export const textField =
  'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm focus:border-blue-500 focus:outline-none focus:ring-1 focus:ring-blue-500';
