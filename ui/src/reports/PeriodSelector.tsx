/*
 * The period buttons of the finance and staff pages. Kept off paper: a
 * printed report states its period in its own heading.
 */
import { DateInput } from '../shell/kit/DateInput.tsx';
import type { PeriodKey } from './periods.ts';

export interface PeriodSelectorProps {
  readonly period: PeriodKey;
  readonly onPeriod: (period: PeriodKey) => void;
  readonly from: string;
  readonly onFrom: (date: string) => void;
  readonly to: string;
  readonly onTo: (date: string) => void;
  readonly includeAll: boolean;
}

const choices: readonly { key: PeriodKey; label: string }[] = [
  { key: 'today', label: 'اليوم' },
  { key: 'week', label: 'هذا الأسبوع' },
  { key: 'month', label: 'هذا الشهر' },
  { key: 'all', label: 'كل الفترات' },
  { key: 'custom', label: 'مخصص' },
];

const dateField = 'w-32 rounded-lg border border-slate-300 px-2 py-1 text-center text-sm';

export function PeriodSelector({ period, onPeriod, from, onFrom, to, onTo, includeAll }: PeriodSelectorProps) {
  return (
    <div className="no-print flex flex-wrap items-center gap-2" data-testid="period-selector">
      {choices
        .filter((choice) => includeAll || choice.key !== 'all')
        .map((choice) => (
          <button
            key={choice.key}
            type="button"
            data-period={choice.key}
            aria-pressed={period === choice.key}
            onClick={() => onPeriod(choice.key)}
            className={`rounded-lg px-3 py-1.5 text-sm font-bold ${
              period === choice.key ? 'bg-blue-600 text-white' : 'border border-slate-200 bg-white text-slate-700 hover:bg-slate-100'
            }`}
          >
            {choice.label}
          </button>
        ))}
      {period === 'custom' && (
        <div className="flex items-start gap-2" data-testid="custom-period">
          <DateInput value={from} onChange={onFrom} hint={false} className={dateField} />
          <span className="pt-1 text-sm text-slate-600">إلى</span>
          <DateInput value={to} onChange={onTo} hint={false} className={dateField} />
        </div>
      )}
    </div>
  );
}
