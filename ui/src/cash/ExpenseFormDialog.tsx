/*
 * Recording or editing one expense. A foreign amount is priced at the latest
 * rate, also when an edit is saved; an edit keeps the expense's day.
 */
import { useState } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange } from '../shell/typedNumbers.ts';
import { useAppStore } from '../store/index.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { paymentMethodLabels, type PaymentMethod } from '../store/vocabulary.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { CurrencySelect, numberFromInput, saveFailed, SypEquivalent } from './cashUi.tsx';
import { optionalText, trimmedOrNull } from './formText.ts';
import { rateForNewAmount } from './rates.ts';
import { ErrorLine, Field, fieldClass, NotesField } from '../shell/kit/fields.tsx';
import { SaveButtons } from '../shell/kit/dialogs.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { failedText } from '../shell/kit/errorText.ts';

const expenseMethods: readonly PaymentMethod[] = ['cash', 'transfer', 'card'];

export function ExpenseFormDialog({ expense, onClose }: { readonly expense?: Row | undefined; readonly onClose: () => void }) {
  const categories = useAppStore((s) => s.expenseCategories);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const addExpense = useAppStore((s) => s.addExpense);
  const updateExpense = useAppStore((s) => s.updateExpense);
  const [amountText, setAmountText] = useState(String(numberOf(expense?.amount)));
  const [currency, setCurrency] = useState(textOf(expense?.currency) || sypCurrency);
  const [categoryId, setCategoryId] = useState(textOf(expense?.category_id));
  const [method, setMethod] = useState(textOf(expense?.method) || 'cash');
  const [beneficiary, setBeneficiary] = useState(textOf(expense?.beneficiary));
  const [notes, setNotes] = useState(textOf(expense?.notes));
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const amount = numberFromInput(amountText);
  const rate = rateForNewAmount(exchangeRates, currency);

  const save = () =>
    run(async () => {
      if (amount <= 0) return;
      setError('');
      try {
        if (expense === undefined) {
          await addExpense({
            ...(categoryId === '' ? {} : { category_id: categoryId }),
            amount,
            currency,
            exchange_rate: rate,
            date: selectedDate,
            method,
            ...optionalText('beneficiary', beneficiary),
            ...optionalText('notes', notes),
          });
        } else {
          await updateExpense(String(expense.id), {
            category_id: categoryId === '' ? null : categoryId,
            amount,
            currency,
            exchange_rate: rate,
            amount_syp: amountInSyp(amount, currency, rate),
            method,
            beneficiary: trimmedOrNull(beneficiary),
            notes: trimmedOrNull(notes),
          });
        }
        onClose();
      } catch (failure) {
        setError(failedText(saveFailed, failure));
      }
    });

  return (
    <Modal title={expense === undefined ? 'تسجيل مصروف' : 'تعديل المصروف'} onClose={() => !busy && onClose()}>
      <div className="space-y-3">
        <div className="grid grid-cols-2 gap-3">
          <Field plain label="المبلغ *">
            <NumberInput range={amountRange} value={amountText} onChange={setAmountText} data-testid="amount" />
          </Field>
          <Field plain label="العملة">
            <CurrencySelect value={currency} onChange={setCurrency} />
          </Field>
        </div>
        <SypEquivalent amount={amount} currency={currency} rate={rate} />
        <Field plain label="التصنيف">
          <select value={categoryId} onChange={(event) => setCategoryId(event.target.value)} className={fieldClass} data-testid="expense-category">
            <option value="">بدون تصنيف</option>
            {categories.map((category) => (
              <option key={String(category.id)} value={String(category.id)}>
                {textOf(category.name)}
              </option>
            ))}
          </select>
        </Field>
        <Field plain label="طريقة الدفع">
          <select value={method} onChange={(event) => setMethod(event.target.value)} className={fieldClass}>
            {expenseMethods.map((key) => (
              <option key={key} value={key}>
                {paymentMethodLabels[key]}
              </option>
            ))}
          </select>
        </Field>
        <Field plain label="المستفيد / المورد">
          <input value={beneficiary} onChange={(event) => setBeneficiary(event.target.value)} placeholder="اختياري" className={fieldClass} />
        </Field>
        <NotesField plain placeholder="اختياري" value={notes} onChange={setNotes} />
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label={expense === undefined ? 'تسجيل' : 'حفظ التعديلات'} onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}
