/*
 * The salon's obligations to suppliers and other creditors, kept like the
 * customer debts: in their own currency at the rate of the day they were
 * recorded, paid in parts at the rate of the day of payment.
 */
import { useState, type ReactNode } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { useNavFocus } from '../shell/useNavFocus.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { findById, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { MoneyPage, saveFailed } from './cashUi.tsx';
import { PayRecordDialog, paidSoFar } from './PayRecordDialog.tsx';
import { optionalText, trimmedOrNull } from './formText.ts';
import { editFailureText, moneyProblem, useEditedRecordMoney, useNewRecordMoney, type RecordMoney } from './recordForms.tsx';
import { fullAmount, RecordList } from './RecordList.tsx';
import { openTotals, type StatusFilter } from './owedRecordListing.ts';
import { ConfirmDialog, SaveButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, Field, fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { PayableChanges } from '../store/sliceTypes.ts';
import { failedText } from '../shell/kit/errorText.ts';

type Dialog = { kind: 'add' } | { kind: 'pay'; payable: Row } | { kind: 'edit'; payable: Row } | { kind: 'delete'; payable: Row };

export function PayablesPage() {
  const payables = useAppStore((s) => s.payables);
  const payPayable = useAppStore((s) => s.payPayable);
  const editPayable = useAppStore((s) => s.editPayable);
  const deletePayable = useAppStore((s) => s.deletePayable);
  const [filter, setFilter] = useState<StatusFilter>('open');
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const close = () => setDialog(null);
  const totals = openTotals(payables);

  useNavFocus('payables', (focus) => {
    setFilter('open');
    const payable = findById(useAppStore.getState().payables, focus.editPayableId);
    if (payable !== undefined) setDialog({ kind: 'edit', payable });
  });

  return (
    <MoneyPage page="payables">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <PageTitle page="payables" />
          <p className="-mt-3 text-sm" data-testid="records-total">
            المستحق علينا: <strong className="text-orange-700">{formatMoney(totals.totalSyp)}</strong> · {totals.count} التزام مفتوح
          </p>
        </div>
        <button type="button" className={primaryButton} onClick={() => setDialog({ kind: 'add' })}>
          + تسجيل التزام
        </button>
      </div>

      <RecordList
        records={payables}
        filter={filter}
        onFilter={setFilter}
        openTone="orange"
        emptyIcon="📤"
        emptyText="لا توجد التزامات "
        title={(payable) => textOf(payable.party_name)}
        details={(payable) => (
          <>
            {textOf(payable.description) !== '' && <p className="text-sm text-gray-700">{textOf(payable.description)}</p>}
            <p className="text-xs text-gray-500">
              {textOf(payable.date)}
              {textOf(payable.due_date) !== '' && ` · استحقاق ${textOf(payable.due_date)}`}
            </p>
          </>
        )}
        editHintWhenPaid="تعديل — لا يُخفض الأصل دون ما دُفع فعلاً"
        onPay={(payable) => setDialog({ kind: 'pay', payable })}
        onEdit={(payable) => setDialog({ kind: 'edit', payable })}
        onDelete={(payable) => setDialog({ kind: 'delete', payable })}
      />

      {dialog?.kind === 'add' && <AddPayableDialog onClose={close} />}
      {dialog?.kind === 'pay' && <PayPayableDialog payable={dialog.payable} onClose={close} onPay={payPayable} />}
      {dialog?.kind === 'edit' && <EditPayableDialog payable={dialog.payable} onClose={close} onSave={editPayable} />}
      {dialog?.kind === 'delete' && (
        <ConfirmDialog title="حذف الالتزام" confirmLabel="نعم، احذف" onConfirm={() => deletePayable(String(dialog.payable.id))} onClose={close}>
          <p>
            هل أنت متأكد من حذف هذا الالتزام ({fullAmount(dialog.payable)}) لصالح «{textOf(dialog.payable.party_name)}»؟ لا يمكن التراجع.
          </p>
        </ConfirmDialog>
      )}
    </MoneyPage>
  );
}

/** The creditor, description, dates and notes that both payable forms edit. */
function usePayableFields(payable?: Row) {
  const [party, setParty] = useState(textOf(payable?.party_name));
  const [description, setDescription] = useState(textOf(payable?.description));
  const [date, setDate] = useState(payable === undefined ? todayLocalDate() : textOf(payable.date));
  const [dueDate, setDueDate] = useState(textOf(payable?.due_date));
  const [notes, setNotes] = useState(textOf(payable?.notes));
  const values = { party, description, date, dueDate, notes };
  const dates = useReadableDates();
  /** What keeps the form from saving, or "" when nothing does. */
  const problem = (money: RecordMoney): string => {
    if (party.trim() === '') return 'أدخل اسم الجهة الدائنة';
    const moneyError = moneyProblem(money);
    if (moneyError !== '') return moneyError;
    return dates.allReadable ? '' : unreadableDateText;
  };
  const partyField = (
    <Field plain label="الجهة الدائنة *">
      <input value={party} onChange={(event) => setParty(event.target.value)} placeholder="اسم المورّد أو الشخص..." className={fieldClass} data-testid="payable-party" />
    </Field>
  );
  const descriptionField = (
    <Field plain label="الوصف">
      <input value={description} onChange={(event) => setDescription(event.target.value)} placeholder="بضاعة، إيجار، معدات..." className={fieldClass} />
    </Field>
  );
  const fields = (moneyFields: ReactNode) => (
    <>
      {partyField}
      {descriptionField}
      {moneyFields}
      <div className="grid grid-cols-2 gap-3">
        <Field plain label="تاريخ الالتزام">
          <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
        </Field>
        <Field plain label="تاريخ الاستحقاق" testId="due-date">
          <DateInput value={dueDate} onChange={setDueDate} className={fieldClass} optional onReadable={dates.reportFor('due')} />
        </Field>
      </div>
      <Field plain label="ملاحظات">
        <input value={notes} onChange={(event) => setNotes(event.target.value)} className={fieldClass} />
      </Field>
    </>
  );
  return { values, problem, fields };
}

export function AddPayableDialog({ onClose }: { readonly onClose: () => void }) {
  const addPayable = useAppStore((s) => s.addPayable);
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const [money, moneyFields] = useNewRecordMoney();
  const { values, problem, fields } = usePayableFields();

  const save = () =>
    run(async () => {
      setError(problem(money));
      if (problem(money) !== '') return;
      try {
        await addPayable({
          party_name: values.party.trim(),
          ...optionalText('description', values.description),
          amount: money.amount,
          currency: money.currency,
          exchange_rate: money.rate,
          date: values.date,
          ...(values.dueDate === '' ? {} : { due_date: values.dueDate }),
          ...optionalText('notes', values.notes),
        });
        onClose();
      } catch (failure) {
        setError(failedText(saveFailed, failure));
      }
    });

  return (
    <Modal title="تسجيل التزام مالي" onClose={() => !busy && onClose()}>
      <div className="space-y-3">
        {fields(moneyFields)}
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="تسجيل" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}

export function PayPayableDialog(props: { readonly payable: Row; readonly onClose: () => void; readonly onPay: (id: string, amount: number, rate: number) => Promise<void> }) {
  const description = textOf(props.payable.description);
  return (
    <PayRecordDialog
      kind="payable"
      record={props.payable}
      title="سداد الالتزام"
      heading={
        <>
          <p className="font-bold">{textOf(props.payable.party_name)}</p>
          {description !== '' && <p className="text-gray-600">{description}</p>}
        </>
      }
      totalLabel="إجمالي الالتزام: "
      inPoundsLabel="المدفوع بالليرة: "
      onClose={props.onClose}
      onPay={props.onPay}
    />
  );
}

export function EditPayableDialog(props: { readonly payable: Row; readonly onClose: () => void; readonly onSave: (id: string, changes: PayableChanges) => Promise<void> }) {
  const { payable, onClose, onSave } = props;
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const [money, moneyFields] = useEditedRecordMoney(payable);
  const { values, problem, fields } = usePayableFields(payable);

  const save = () =>
    run(async () => {
      setError(problem(money));
      if (problem(money) !== '') return;
      try {
        await onSave(String(payable.id), {
          party_name: values.party.trim(),
          description: trimmedOrNull(values.description),
          amount: money.amount,
          currency: money.currency,
          exchange_rate: money.rate,
          date: values.date,
          due_date: values.dueDate === '' ? null : values.dueDate,
          notes: trimmedOrNull(values.notes),
        });
        onClose();
      } catch (e) {
        setError(editFailureText(e, payable));
      }
    });

  return (
    <Modal title="تعديل التزام" onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm">
        <p className="rounded-lg bg-gray-50 p-3">المدفوع سابقاً: {paidSoFar(payable)}</p>
        {fields(moneyFields)}
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="حفظ التعديلات" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}
