/*
 * The list both the debts and the payables pages show: the filter by
 * status, one line per record with what is left of it, its buttons, and the
 * line shown when nothing matches. Lines are drawn a window at a time; the
 * page's totals cover every record.
 */
import { useMemo, type ReactNode } from 'react';
import { formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { FilterButtons } from './cashUi.tsx';
import { recordAmount, recordCurrency, unpaidAmount, unpaidAmountSyp } from './owedRecords.ts';
import { recordsOf, statusFilters, type StatusFilter } from './owedRecordListing.ts';
import { iconButton } from '../shell/kit/buttons.ts';
import { useRowWindow } from '../shell/kit/useRowWindow.tsx';

const emptyWords: Readonly<Record<StatusFilter, string>> = { open: 'مفتوحة', paid: 'مسددة', all: '' };

/** The full amount of a record, in pounds and in its own currency. */
export const fullAmount = (record: Row): string => formatMoneyWithOriginal(numberOf(record.amount_syp), recordAmount(record), recordCurrency(record));

export interface RecordListProps {
  readonly records: readonly Row[];
  /** Shown in place of the list while its records are read, or when they could not be. */
  readonly unread?: ReactNode;
  readonly filter: StatusFilter;
  readonly onFilter: (filter: StatusFilter) => void;
  /** The colour of what is still open: red for debts, orange for payables. */
  readonly openTone: 'red' | 'orange';
  readonly emptyIcon: string;
  /** "لا توجد ديون " or "لا توجد التزامات ". */
  readonly emptyText: string;
  readonly title: (record: Row) => string;
  /** Lines under the title, before the notes. */
  readonly details: (record: Row) => ReactNode;
  /** Lines after the notes. */
  readonly footer?: (record: Row) => ReactNode;
  /** The edit button's hover text once something was paid. */
  readonly editHintWhenPaid: string;
  readonly onPay: (record: Row) => void;
  readonly onEdit: (record: Row) => void;
  readonly onDelete: (record: Row) => void;
}

export function RecordList(props: RecordListProps) {
  // Thousands of records on a long history: sorted once per list and filter, not once per drawing.
  const matching = useMemo(() => recordsOf(props.records, props.filter), [props.records, props.filter]);
  const { shown, more } = useRowWindow(matching, props.filter);
  const openText = props.openTone === 'red' ? 'text-red-700' : 'text-orange-600';
  return (
    <>
      <FilterButtons options={statusFilters} value={props.filter} onChange={props.onFilter} />
      {props.unread !== undefined && props.unread !== null ? (
        props.unread
      ) : matching.length === 0 ? (
        <div className="rounded-xl border border-dashed border-gray-300 bg-white p-10 text-center text-gray-500">
          <p className="text-4xl">{props.emptyIcon}</p>
          <p className="mt-2 font-bold">
            {props.emptyText}
            {emptyWords[props.filter]}
          </p>
        </div>
      ) : (
        <ul className="divide-y divide-gray-100 rounded-xl border border-gray-200 bg-white" data-testid="records">
          {shown.map((record) => {
            const paid = record.status === 'paid';
            const tone = paid ? 'text-green-700' : openText;
            return (
              <li key={String(record.id)} className="list-row flex flex-wrap items-center gap-3 px-4 py-3" data-testid="record" data-id={String(record.id)}>
                <div className="min-w-0 flex-1 space-y-0.5">
                  <p className="font-bold text-gray-800">
                    {props.title(record)}
                    <span className={`mr-2 rounded-full px-2 py-0.5 text-xs ${paid ? 'bg-green-100 text-green-700' : `bg-gray-100 ${openText}`}`}>
                      {paid ? 'مسدد' : 'مفتوح'}
                    </span>
                  </p>
                  {props.details(record)}
                  {textOf(record.notes) !== '' && <p className="text-sm text-gray-600">{textOf(record.notes)}</p>}
                  {props.footer?.(record)}
                </div>
                <div className="shrink-0 text-left">
                  <p className={`font-bold ${tone}`} data-testid="record-remainder">
                    الباقي: {formatMoneyWithOriginal(unpaidAmountSyp(record), unpaidAmount(record), recordCurrency(record))}
                  </p>
                  <p className="text-xs text-gray-500">من {fullAmount(record)}</p>
                </div>
                <div className="flex shrink-0 items-center gap-1">
                  {!paid && (
                    <button type="button" className="rounded-lg bg-green-700 px-3 py-1 text-sm font-bold text-white hover:bg-green-800" onClick={() => props.onPay(record)}>
                      سداد
                    </button>
                  )}
                  <button
                    type="button"
                    className={iconButton}
                    title={numberOf(record.paid_amount) > 0 ? props.editHintWhenPaid : 'تعديل'}
                    onClick={() => props.onEdit(record)}
                  >
                    ✏️
                  </button>
                  <button type="button" className={iconButton} title="حذف" onClick={() => props.onDelete(record)}>
                    🗑️
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {more}
    </>
  );
}
