/* The pieces every report and statement is laid out with: sections, tables, the period line and the paper's own heading. */
import type { ReactNode } from 'react';
import { formatLongDate } from '../../store/dates.ts';
import { cardShadow } from './cards.ts';

export function Section({ title, children, testId }: { readonly title: ReactNode; readonly children: ReactNode; readonly testId?: string }) {
  return (
    <section className={`rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`} data-testid={testId}>
      <h2 className="mb-3 text-lg font-bold text-slate-800">{title}</h2>
      {children}
    </section>
  );
}

export interface TableProps {
  readonly columns: readonly string[];
  readonly rows: readonly (readonly ReactNode[])[];
  readonly footer?: readonly ReactNode[] | undefined;
  readonly empty: string;
  readonly onRow?: ((index: number) => void) | undefined;
  readonly testId?: string;
}

export function DataTable({ columns, rows, footer, empty, onRow, testId }: TableProps) {
  if (rows.length === 0) return <p className="text-slate-500" data-testid={testId}>{empty}</p>;
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-right text-sm" data-testid={testId}>
        <thead>
          <tr className="border-b border-slate-200 bg-slate-50 text-slate-600">
            {columns.map((column) => <th key={column} className="px-3 py-2 font-bold">{column}</th>)}
          </tr>
        </thead>
        <tbody>
          {rows.map((cells, index) => (
            <tr key={index} onClick={onRow && (() => onRow(index))}
                className={`border-b border-slate-100 ${onRow ? 'cursor-pointer hover:bg-blue-50' : ''}`}>
              {cells.map((cell, i) => <td key={i} className="px-3 py-2">{cell}</td>)}
            </tr>
          ))}
        </tbody>
        {footer !== undefined && (
          <tfoot>
            <tr className="border-t-2 border-slate-300 font-bold">
              {footer.map((cell, i) => <td key={i} className="px-3 py-2">{cell}</td>)}
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}

export const periodLine = (from: string, to: string): string => `من ${formatLongDate(from)} إلى ${formatLongDate(to)}`;

/** The heading that only paper shows: the screen has the page's own title. */
export function PrintHeader({ title, lines }: { readonly title: string; readonly lines: readonly string[] }) {
  return (
    <div className="mb-4 hidden text-center print:block" data-testid="print-header">
      <h1 className="text-xl font-bold">{title}</h1>
      {lines.map((line) => <p key={line}>{line}</p>)}
    </div>
  );
}

export function PrintButton({ label, onPrint }: { readonly label: string; readonly onPrint: () => void }) {
  return (
    <button type="button" onClick={onPrint}
            className="no-print rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-slate-100">
      🖨️ {label}
    </button>
  );
}
