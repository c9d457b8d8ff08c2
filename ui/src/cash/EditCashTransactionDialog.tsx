/*
 * Editing a manual cash row. The row keeps its own rate unless the user
 * changes it; its reference and period stay as they were.
 */
import { useState } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { amountRange, rateRange } from '../shell/typedNumbers.ts';
import { useAppStore } from '../store/index.ts';
import { sypCurrency } from '../store/money.ts';
import { numberOf, rateOf, textOf } from '../store/rowReaders.ts';
import type { CashType } from '../store/vocabulary.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { CashTypeSelect, DirectionLine } from './CashTypeFields.tsx';
import { CurrencySelect, numberFromInput, saveFailed } from './cashUi.tsx';
import { trimmedOrNull } from './formText.ts';
import { RateFields } from './RateFields.tsx';
import { badRateText, rateAfterCurrencyChange } from './rates.ts';
import { ErrorLine, Field, fieldClass, NotesField } from '../shell/kit/fields.tsx';
import { errorText, failedText } from '../shell/kit/errorText.ts';
import { SaveButtons } from '../shell/kit/dialogs.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { CashTransactionChanges } from '../store/sliceTypes.ts';

export function EditCashTransactionDialog(props: {
  readonly tx: Row;
  readonly onClose: () => void;
  readonly onSave: (id: string, changes: CashTransactionChanges) => Promise<void>;
}) {
  const { tx, onClose, onSave } = props;
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const [type, setType] = useState<CashType>(textOf(tx.type) as CashType);
  const [amountText, setAmountText] = useState(String(numberOf(tx.amount)));
  const [currency, setCurrency] = useState(textOf(tx.currency) || sypCurrency);
  const [rateText, setRateText] = useState(String(rateOf(tx.exchange_rate)));
  const [date, setDate] = useState(textOf(tx.date));
  const [party, setParty] = useState(textOf(tx.party_name));
  const [notes, setNotes] = useState(textOf(tx.notes));
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const amount = numberFromInput(amountText);
  const rate = currency === sypCurrency ? 1 : numberFromInput(rateText, rateRange);
  const dates = useReadableDates();

  const changeCurrency = (code: string) => {
    setCurrency(code);
    setRateText(String(rateAfterCurrencyChange(exchangeRates, code, numberFromInput(rateText, rateRange))));
  };

  const save = () =>
    run(async () => {
      if (amount <= 0) return setError('أدخل مبلغاً صحيحاً أكبر من صفر');
      if (rate <= 0) return setError(badRateText);
      if (!dates.allReadable) return setError(unreadableDateText);
      setError('');
      try {
        await onSave(String(tx.id), {
          type,
          amount,
          currency,
          exchange_rate: rate,
          date,
          party_name: trimmedOrNull(party),
          notes: trimmedOrNull(notes),
        });
        onClose();
      } catch (e) {
        setError(errorText(e) === 'CASH_DERIVED_READONLY' ? 'هذه الحركة تلقائية — تُعدَّل من سجلها المصدر' : failedText(saveFailed, e));
      }
    });

  return (
    <Modal title="تعديل حركة صندوق" onClose={() => !busy && onClose()}>
      <div className="space-y-3">
        <Field plain label="نوع الحركة *">
          <CashTypeSelect value={type} onChange={setType} />
        </Field>
        <Field plain label="الجهة / البيان">
          <input value={party} onChange={(event) => setParty(event.target.value)} placeholder="اسم الجهة…" className={fieldClass} />
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field plain label="المبلغ *">
            <NumberInput range={amountRange} value={amountText} onChange={setAmountText} data-testid="amount" />
          </Field>
          <Field plain label="العملة">
            <CurrencySelect value={currency} onChange={changeCurrency} />
          </Field>
        </div>
        <RateFields amount={amount} currency={currency} rateText={rateText} onRate={setRateText} />
        <Field plain label="التاريخ">
          <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
        </Field>
        <NotesField plain placeholder="اختياري" value={notes} onChange={setNotes} />
        <DirectionLine type={type} />
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="حفظ التعديلات" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}
