/* One section of the settings page: a white card with its heading. */
import type { ReactNode } from 'react';
import { cardShadow } from './cards.ts';
import { fieldClass } from './fields.tsx';

export interface SettingsCardProps {
  readonly title: ReactNode;
  readonly testId?: string | undefined;
  readonly tone?: 'plain' | 'danger' | undefined;
  readonly children?: ReactNode;
}

export function SettingsCard({ title, testId, tone = 'plain', children }: SettingsCardProps) {
  const frame = tone === 'danger' ? 'border-red-300 bg-red-50' : 'border-gray-200 bg-white';
  return (
    <section className={`space-y-3 rounded-xl border p-5 ${cardShadow} ${frame}`} data-testid={testId}>
      <h2 className="text-lg font-bold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

/** The settings cards' text field: the common field with a focus ring. */
export const textField = `${fieldClass} focus:ring-1 focus:ring-blue-500`;
