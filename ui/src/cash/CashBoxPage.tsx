/*
 * The cash box: the drawer's balance and totals over every row, the rows
 * newest first with a filter by type, a window of them at a time, and the
 * dialogs that record, edit and delete manual rows and enter the opening
 * balances. Rows of a source record are listed but locked: they change only
 * through that record.
 */
import { useCallback, useState } from 'react';
import { PageTitle } from '../shell/PageTitle.tsx';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { cashTypeIcons, cashTypeLabels, isAutoCashRow, type CashType } from '../store/vocabulary.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { AddCashTransactionDialog } from './AddCashTransactionDialog.tsx';
import { manualCashTypes, type CashFilter } from './cashBox.ts';
import { signedRowAmount, FigureCard, FilterButtons, MoneyPage } from './cashUi.tsx';
import { EditCashTransactionDialog } from './EditCashTransactionDialog.tsx';
import { OpeningBalancesDialog } from './OpeningBalancesDialog.tsx';
import { ConfirmDialog, MessageDialog } from '../shell/kit/dialogs.tsx';
import { errorText } from '../shell/kit/errorText.ts';
import { iconButton, primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { listPageSize } from '../store/cashReads.ts';
import { useKeptLoad } from './useKeptLoad.ts';

type Dialog = { kind: 'add' } | { kind: 'opening' } | { kind: 'edit'; row: Row } | { kind: 'delete'; row: Row } | { kind: 'refused' };

const filterOptions: ReadonlyArray<{ key: CashFilter; label: string }> = [
  { key: 'all', label: 'الكل' },
  ...manualCashTypes.map((type) => ({ key: type, label: `${cashTypeIcons[type]} ${cashTypeLabels[type]}` })),
];

const labelOf = (row: Row): string => cashTypeLabels[row.type as CashType] ?? textOf(row.type);
const isIn = (row: Row): boolean => row.direction === 'in';

const followed = ['cash_transactions'] as const;

const lockHint = 'تُدار هذه الحركة تلقائياً من سجلها المصدر (الموعد/المصروف/الدين/الالتزام/إغلاق اليومية) — عدّلها أو احذفها من هناك';

export function CashBoxPage() {
  const readCashBoxTotals = useAppStore((s) => s.readCashBoxTotals);
  const editCashTransaction = useAppStore((s) => s.editCashTransaction);
  const deleteCashTransaction = useAppStore((s) => s.deleteCashTransaction);
  const [filter, setFilter] = useState<CashFilter>('all');
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const close = () => setDialog(null);
  const totals = useFollowedLoad(followed, readCashBoxTotals);

  // The confirmation closes after any outcome; a refusal of an automatic row then says why.
  const remove = async (row: Row) => {
    try {
      await deleteCashTransaction(String(row.id));
    } catch (e) {
      if (errorText(e) === 'CASH_DERIVED_READONLY') setDialog({ kind: 'refused' });
    }
  };
  const closeConfirmation = () => setDialog((open) => (open?.kind === 'delete' ? null : open));

  return (
    <MoneyPage page="cash_box">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <PageTitle page="cash_box" />
          <p className="-mt-3 text-sm text-gray-500">مسحوبات المالك ورأس المال واسترداد الزبائن وتسوية الحلاقين وتوزيع أرباح الشركاء والأرصدة الافتتاحية</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className={secondaryButton} onClick={() => setDialog({ kind: 'opening' })}>
            🏁 الأرصدة الافتتاحية
          </button>
          <button type="button" className={primaryButton} onClick={() => setDialog({ kind: 'add' })}>
            + حركة جديدة
          </button>
        </div>
      </div>

      {totals.kind === 'failed' && <LoadFailure error={totals.error} />}
      {totals.kind === 'done' && (
        <div className="grid grid-cols-3 gap-3">
          <FigureCard label="الرصيد الحالي" value={formatMoney(totals.value.balance)} tone={totals.value.balance >= 0 ? 'green' : 'red'} testId="cash-balance" />
          <FigureCard label="إجمالي الوارد" value={formatMoney(totals.value.cashIn)} tone="slate" testId="cash-in" />
          <FigureCard label="إجمالي الصادر" value={formatMoney(totals.value.cashOut)} tone="slate" testId="cash-out" />
        </div>
      )}

      <FilterButtons options={filterOptions} value={filter} onChange={setFilter} />

      <CashRows key={filter} filter={filter} onEdit={(row) => setDialog({ kind: 'edit', row })} onDelete={(row) => setDialog({ kind: 'delete', row })} />

      {dialog?.kind === 'add' && <AddCashTransactionDialog onClose={close} />}
      {dialog?.kind === 'opening' && <OpeningBalancesDialog onClose={close} />}
      {dialog?.kind === 'edit' && <EditCashTransactionDialog tx={dialog.row} onClose={close} onSave={editCashTransaction} />}
      {dialog?.kind === 'delete' && (
        <ConfirmDialog title="حذف الحركة" confirmLabel="نعم، احذف" onConfirm={() => remove(dialog.row)} onClose={closeConfirmation}>
          <p>
            هل أنت متأكد من حذف حركة «{labelOf(dialog.row)}» بمبلغ{' '}
            {formatMoneyWithOriginal(numberOf(dialog.row.amount_syp), numberOf(dialog.row.amount), textOf(dialog.row.currency))}؟
            {textOf(dialog.row.party_name) !== '' && ` (${textOf(dialog.row.party_name)})`} لا يمكن التراجع.
          </p>
        </ConfirmDialog>
      )}
      {dialog?.kind === 'refused' && (
        <MessageDialog
          title="حذف الحركة"
          text="هذه الحركة تلقائية ومرتبطة بسجل تشغيلي — تُحذف من مصدرها (الموعد/المصروف/الدين/الالتزام/إغلاق اليومية)."
          onClose={close}
        />
      )}
    </MoneyPage>
  );
}

interface CashRowsProps {
  readonly filter: CashFilter;
  readonly onEdit: (row: Row) => void;
  readonly onDelete: (row: Row) => void;
}

/** The rows of one filter, newest first, a window at a time. */
function CashRows({ filter, onEdit, onDelete }: CashRowsProps) {
  const readCashBoxRows = useAppStore((s) => s.readCashBoxRows);
  const [limit, setLimit] = useState(listPageSize);
  const load = useCallback(() => readCashBoxRows(filter, limit), [readCashBoxRows, filter, limit]);
  const loaded = useKeptLoad(followed, filter, load);

  if (loaded.kind === 'failed') return <LoadFailure error={loaded.error} />;
  if (loaded.kind === 'loading') return null;
  const shown = loaded.value;
  if (shown.rows.length === 0) {
    return (
      <div className="rounded-xl border border-dashed border-gray-300 bg-white p-10 text-center text-gray-500">
        <p className="text-4xl">🗃️</p>
        <p className="mt-2 font-bold">لا توجد حركات{filter === 'all' ? '' : ` من نوع «${cashTypeLabels[filter]}»`}</p>
        <p className="mt-1 text-sm">ابدأ بتسجيل حركة جديدة أو إدخال الأرصدة الافتتاحية</p>
      </div>
    );
  }
  return (
    <>
      <ul className="divide-y divide-gray-100 rounded-xl border border-gray-200 bg-white" data-testid="cash-rows">
        {shown.rows.map((row) => (
          <CashRowItem key={String(row.id)} row={row} onEdit={() => onEdit(row)} onDelete={() => onDelete(row)} />
        ))}
      </ul>
      {shown.more && (
        <div className="text-center">
          <button type="button" className={secondaryButton} data-testid="show-more" onClick={() => setLimit(limit + listPageSize)}>
            عرض المزيد
          </button>
        </div>
      )}
    </>
  );
}

function CashRowItem({ row, onEdit, onDelete }: { readonly row: Row; readonly onEdit: () => void; readonly onDelete: () => void }) {
  const automatic = isAutoCashRow({ ref_type: textOf(row.ref_type) });
  const incoming = isIn(row);
  const party = textOf(row.party_name);
  const from = textOf(row.period_from);
  const to = textOf(row.period_to);
  return (
    <li className="flex items-center gap-3 px-4 py-3" data-testid="cash-row" data-id={String(row.id)} data-auto={automatic}>
      <span className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg text-lg ${incoming ? 'bg-green-100' : 'bg-red-100'}`}>
        {cashTypeIcons[row.type as CashType] ?? '💰'}
      </span>
      <div className="min-w-0 flex-1">
        <p className="font-bold text-gray-800">
          {labelOf(row)}
          {party !== '' && ` — ${party}`}
          {automatic && (
            <span className="mr-2 rounded-full bg-slate-100 px-2 py-0.5 text-xs font-normal text-slate-600" title="حركة تلقائية من سجل تشغيلي">
              تلقائية
            </span>
          )}
        </p>
        <p className="text-xs text-gray-500">
          {textOf(row.date)}
          {from !== '' && to !== '' && ` · الفترة: ${from} ← ${to}`}
        </p>
        {textOf(row.notes) !== '' && <p className="text-sm text-gray-600">{textOf(row.notes)}</p>}
      </div>
      <span className={`shrink-0 font-bold ${incoming ? 'text-green-700' : 'text-red-700'}`} data-testid="cash-row-amount">
        {signedRowAmount(row)}
      </span>
      {automatic ? (
        <span className="shrink-0 cursor-help px-1.5" title={lockHint} data-testid="cash-row-lock">
          🔒
        </span>
      ) : (
        <span className="flex shrink-0 gap-1">
          <button type="button" className={iconButton} title="تعديل الحركة" onClick={onEdit}>
            ✏️
          </button>
          <button type="button" className={iconButton} title="حذف الحركة" onClick={onDelete}>
            🗑️
          </button>
        </span>
      )}
    </li>
  );
}
