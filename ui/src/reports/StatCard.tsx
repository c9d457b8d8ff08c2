/* The reports' figure cards, in their tones. */
import type { ReactNode } from 'react';

export const tones = {
  emerald: 'bg-emerald-50 text-emerald-700 border-emerald-200',
  blue: 'bg-blue-50 text-blue-700 border-blue-200',
  teal: 'bg-teal-50 text-teal-700 border-teal-200',
  red: 'bg-red-50 text-red-700 border-red-200',
  purple: 'bg-purple-50 text-purple-700 border-purple-200',
  amber: 'bg-amber-50 text-amber-700 border-amber-200',
  green: 'bg-green-50 text-green-700 border-green-200',
  sky: 'bg-sky-50 text-sky-700 border-sky-200',
  slate: 'bg-slate-50 text-slate-700 border-slate-200',
} as const;

export type Tone = keyof typeof tones;

export function StatCard({ icon, label, value, tone, children }: {
  readonly icon?: string;
  readonly label: string;
  readonly value: ReactNode;
  readonly tone: Tone;
  readonly children?: ReactNode;
}) {
  return (
    <div className={`rounded-xl border p-4 ${tones[tone]}`} data-stat={label}>
      <div className="text-sm">{icon !== undefined && <span className="me-1">{icon}</span>}{label}</div>
      <div className="mt-1 text-xl font-bold" data-value>{value}</div>
      {children !== undefined && <div className="mt-1 text-xs">{children}</div>}
    </div>
  );
}

/** A signed amount: "+" before a gain; green for a gain, red for a loss. */
export const signedTone = (amount: number): string => (amount > 0 ? 'text-green-700' : amount < 0 ? 'text-red-600' : '');
