/*
 * Customer debts: those left open at checkout and those recorded here, with
 * their payments and edits. What is owed is counted at each debt's recorded
 * rate; a payment at another rate moves the debt's exchange difference.
 */
import { useCallback, useState } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { debtPickerList, pickerMoreText } from '../customers/customerPicker.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { MoneyPage, saveFailed } from './cashUi.tsx';
import { PayRecordDialog, paidSoFar } from './PayRecordDialog.tsx';
import { optionalText, trimmedOrNull } from './formText.ts';
import { editFailureText, moneyProblem, useEditedRecordMoney, useNewRecordMoney } from './recordForms.tsx';
import { fullAmount, RecordList } from './RecordList.tsx';
import { openTotals, pendingCommission, type StatusFilter } from './owedRecordListing.ts';
import { ConfirmDialog, SaveButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, Field, fieldClass, NotesField } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { LoadFailure, Loading, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import type { DebtChanges } from '../store/sliceTypes.ts';
import { failedText } from '../shell/kit/errorText.ts';

type Dialog = { kind: 'add' } | { kind: 'pay'; debt: Row } | { kind: 'edit'; debt: Row } | { kind: 'delete'; debt: Row };

const customerNameOf = (customers: readonly Row[], debt: Row): string => nameOf(customers, debt.customer_id) ?? 'زبون';

const followedDebts = ['debts'];

export function CustomerDebtsPage() {
  const openDebts = useAppStore((s) => s.openDebts);
  const readDebts = useAppStore((s) => s.readDebts);
  const customers = useAppStore((s) => s.customers);
  const barbers = useAppStore((s) => s.barbers);
  const payDebt = useAppStore((s) => s.payDebt);
  const editDebt = useAppStore((s) => s.editDebt);
  const deleteDebt = useAppStore((s) => s.deleteDebt);
  const [filter, setFilter] = useState<StatusFilter>('open');
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const close = () => setDialog(null);
  const totals = openTotals(openDebts);
  // The open debts are held; paid ones are read when the filter asks for them.
  const loadListed = useCallback(async () => (filter === 'open' ? null : readDebts(filter)), [filter, readDebts]);
  const listed = useFollowedLoad(followedDebts, loadListed);
  const records = filter === 'open' ? openDebts : listed.kind === 'done' ? (listed.value ?? []) : [];
  const unread =
    filter === 'open' ? null : listed.kind === 'loading' ? <Loading text="جارٍ تحميل البيانات..." /> : listed.kind === 'failed' ? <LoadFailure error={listed.error} /> : null;

  return (
    <MoneyPage page="debts">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <PageTitle page="debts" />
          <p className="-mt-3 text-sm" data-testid="records-total">
            المستحق: <strong className="text-red-700">{formatMoney(totals.totalSyp)}</strong> · {totals.count} دين مفتوح
          </p>
        </div>
        <button type="button" className={primaryButton} onClick={() => setDialog({ kind: 'add' })}>
          + تسجيل دين
        </button>
      </div>

      <RecordList
        records={records}
        unread={unread}
        filter={filter}
        onFilter={setFilter}
        openTone="red"
        emptyIcon="🧾"
        emptyText="لا توجد ديون "
        title={(debt) => customerNameOf(customers, debt)}
        details={(debt) => <p className="text-xs text-gray-500">{textOf(debt.date)}</p>}
        footer={(debt) => {
          const pending = pendingCommission(debt, barbers);
          return (
            pending !== null && (
              <p className="text-xs text-amber-700">
                عمولة حلاق معلّقة: {formatMoney(pending.amount)} ({pending.names.join('، ')}) — تُسترد عند السداد
              </p>
            )
          );
        }}
        editHintWhenPaid="تعديل — لا يُخفض الأصل دون ما دُفع، وتُعاد حصة الحلاقين المحتسبة تلقائياً"
        onPay={(debt) => setDialog({ kind: 'pay', debt })}
        onEdit={(debt) => setDialog({ kind: 'edit', debt })}
        onDelete={(debt) => setDialog({ kind: 'delete', debt })}
      />

      {dialog?.kind === 'add' && <AddDebtDialog onClose={close} />}
      {dialog?.kind === 'pay' && <PayDebtDialog debt={dialog.debt} onClose={close} onPay={payDebt} />}
      {dialog?.kind === 'edit' && <EditDebtDialog debt={dialog.debt} onClose={close} onSave={editDebt} />}
      {dialog?.kind === 'delete' && (
        <ConfirmDialog title="حذف الدين" confirmLabel="نعم، احذف" onConfirm={() => deleteDebt(String(dialog.debt.id))} onClose={close}>
          <p>هل أنت متأكد من حذف هذا الدين ({fullAmount(dialog.debt)})؟ لا يمكن التراجع.</p>
        </ConfirmDialog>
      )}
    </MoneyPage>
  );
}

export function AddDebtDialog({ onClose }: { readonly onClose: () => void }) {
  const customers = useAppStore((s) => s.customers);
  const addDebt = useAppStore((s) => s.addDebt);
  const [search, setSearch] = useState('');
  const [customer, setCustomer] = useState<Row | null>(null);
  const [notes, setNotes] = useState('');
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const [money, moneyFields] = useNewRecordMoney();
  const found = debtPickerList(customers, search);

  const save = () =>
    run(async () => {
      if (customer === null) return setError('اختر زبوناً');
      if (moneyProblem(money) !== '') return setError(moneyProblem(money));
      setError('');
      try {
        await addDebt({
          customer_id: String(customer.id),
          amount: money.amount,
          currency: money.currency,
          exchange_rate: money.rate,
          date: todayLocalDate(),
          ...optionalText('notes', notes),
        });
        onClose();
      } catch (failure) {
        setError(failedText(saveFailed, failure));
      }
    });

  return (
    <Modal title="تسجيل دين يدوي" onClose={() => !busy && onClose()}>
      <div className="space-y-3">
        <Field plain label="الزبون *" group>
          {customer === null ? (
            <>
              <input value={search} onChange={(event) => setSearch(event.target.value)} placeholder="ابحث بالاسم أو الهاتف..." className={fieldClass} data-testid="customer-search" />
              <ul className="mt-1 max-h-40 overflow-y-auto rounded-lg border border-gray-200" data-testid="customer-results">
                {found.shown.map((row) => (
                  <li key={String(row.id)}>
                    <button type="button" className="flex w-full justify-between px-3 py-1.5 text-sm hover:bg-blue-50" onClick={() => setCustomer(row)}>
                      <span>{textOf(row.name)}</span>
                      <span className="text-gray-500" dir="ltr">
                        {textOf(row.phone)}
                      </span>
                    </button>
                  </li>
                ))}
              </ul>
              {found.more > 0 && <p className="mt-1 px-3 text-xs text-slate-600" data-testid="picker-more">{pickerMoreText(found.more)}</p>}
            </>
          ) : (
            <span className="flex items-center justify-between rounded-lg border border-gray-300 px-3 py-2 text-sm">
              <span data-testid="picked-customer">{textOf(customer.name)}</span>
              <button type="button" className="text-blue-700 hover:underline" onClick={() => setCustomer(null)}>
                تغيير
              </button>
            </span>
          )}
        </Field>
        {moneyFields}
        <NotesField plain placeholder="اختياري" value={notes} onChange={setNotes} />
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="تسجيل" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}

export function PayDebtDialog(props: { readonly debt: Row; readonly onClose: () => void; readonly onPay: (id: string, amount: number, rate: number) => Promise<void> }) {
  const customers = useAppStore((s) => s.customers);
  return (
    <PayRecordDialog
      kind="debt"
      record={props.debt}
      title="سداد الدين"
      heading={<p className="font-bold">{customerNameOf(customers, props.debt)}</p>}
      totalLabel="إجمالي الدين: "
      inPoundsLabel="المقبوض بالليرة: "
      onClose={props.onClose}
      onPay={props.onPay}
    />
  );
}

export function EditDebtDialog(props: { readonly debt: Row; readonly onClose: () => void; readonly onSave: (id: string, changes: DebtChanges) => Promise<void> }) {
  const { debt, onClose, onSave } = props;
  const customers = useAppStore((s) => s.customers);
  const [date, setDate] = useState(textOf(debt.date));
  const [notes, setNotes] = useState(textOf(debt.notes));
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const [money, moneyFields] = useEditedRecordMoney(debt);
  const dates = useReadableDates();

  const save = () =>
    run(async () => {
      if (moneyProblem(money) !== '') return setError(moneyProblem(money));
      if (!dates.allReadable) return setError(unreadableDateText);
      setError('');
      try {
        await onSave(String(debt.id), { amount: money.amount, currency: money.currency, exchange_rate: money.rate, date, notes: trimmedOrNull(notes) });
        onClose();
      } catch (e) {
        setError(editFailureText(e, debt));
      }
    });

  return (
    <Modal title="تعديل دين" onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm">
        <div className="space-y-1 rounded-lg bg-gray-50 p-3">
          <p className="font-bold">{customerNameOf(customers, debt)}</p>
          <p>المدفوع سابقاً: {paidSoFar(debt)}</p>
          {numberOf(debt.paid_amount) > 0 && (
            <p className="text-xs text-amber-700">لا يمكن خفض الأصل دون المدفوع، وأي تغيير في الأصل يُعيد احتساب حصص الحلاقين المؤجلة تلقائياً بالتناسب.</p>
          )}
        </div>
        {moneyFields}
        <Field plain label="التاريخ">
          <DateInput value={date} onChange={setDate} className={fieldClass} hint={false} onReadable={dates.reportFor('date')} />
        </Field>
        <Field plain label="ملاحظات">
          <input value={notes} onChange={(event) => setNotes(event.target.value)} className={fieldClass} />
        </Field>
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="حفظ التعديلات" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}
