/* Paying a barber what the statement shows as outstanding, in any currency; recorded as a cash row by the caller. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { amountRange, rateRange, readNumberIn } from '../shell/typedNumbers.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { typedNumber } from './formValues.ts';
import { latestRateOf } from './rates.ts';
import { CurrencyField } from './staffUi.tsx';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface BarberPayoutDialogProps {
  barberName: string;
  outstanding: number;
  onClose: () => void;
  onSubmit: (amount: number, currency: string, exchangeRate: number, date: string, notes: string | undefined) => Promise<void>;
  currencies: readonly Row[];
  exchangeRates: readonly Row[];
  defaultDate: string;
}

export function BarberPayoutDialog({
  barberName,
  outstanding,
  onClose,
  onSubmit,
  currencies,
  exchangeRates,
  defaultDate,
}: BarberPayoutDialogProps) {
  const [amount, setAmount] = useState(String(outstanding > 0 ? outstanding : 0));
  const [currency, setCurrency] = useState(sypCurrency);
  const [rate, setRate] = useState('1');
  const [date, setDate] = useState(defaultDate);
  const [notes, setNotes] = useState('');
  const [busy, run] = useBusyAction();

  const suggested = latestRateOf(exchangeRates, currency) ?? 1;
  const typedAmount = typedNumber(amount, amountRange) ?? 0;
  const typedRate = currency === sypCurrency ? 1 : readNumberIn(rate, rateRange);
  const dates = useReadableDates();
  const ready = typedAmount > 0 && typedRate !== null && dates.allReadable;

  const pickCurrency = (code: string) => {
    setCurrency(code);
    setRate(String(latestRateOf(exchangeRates, code) ?? 1));
  };

  const confirm = () => {
    if (!ready) return;
    void run(() => onSubmit(typedAmount, currency, typedRate, date, notes.trim() === '' ? undefined : notes.trim()));
  };

  return (
    <Modal title={`تسوية مستحقات: ${barberName}`} onClose={onClose}>
      <div className="space-y-4" data-testid="payout-dialog">
        <div className="rounded-lg bg-slate-50 p-3">
          <div className="flex items-center justify-between">
            <span>المتبقّي بعد التسويات:</span>
            <span className={`font-bold ${outstanding > 0 ? 'text-orange-600' : 'text-green-700'}`}>{formatMoney(outstanding)}</span>
          </div>
          <p className="mt-1 text-xs text-slate-500">تُسجَّل الدفعة كحركة في صندوق الحركات المالية وتُخصم من مستحق الحلاق ضمن الفترة.</p>
        </div>
        <div className="grid grid-cols-2 gap-4">
          <Field label="المبلغ *">
            <NumberInput range={amountRange} blank={0} value={amount} onChange={setAmount} />
          </Field>
          <CurrencyField value={currency} onChange={pickCurrency} currencies={currencies} />
        </div>
        {currency !== sypCurrency && (
          <Field label="سعر الصرف">
            <NumberInput range={rateRange} required value={rate} onChange={setRate} />
            <p className="mt-1 text-sm text-slate-600">
              = {formatMoney(amountInSyp(typedAmount, currency, typedRate ?? 0))} (السعر المقترح: {formatMoney(suggested)})
            </p>
          </Field>
        )}
        <Field label="التاريخ">
          <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
        </Field>
        <Field label="ملاحظات">
          <input className={fieldClass} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
      </div>
      <div className={`${dialogFoot} mt-2 flex gap-2`}>
        <button type="button" className={`flex-1 ${primaryButton}`} disabled={busy || !ready} onClick={confirm}>
          {busy ? 'جارٍ الحفظ…' : 'تأكيد الدفع'}
        </button>
        <button type="button" className={secondaryButton} onClick={onClose}>إلغاء</button>
      </div>
    </Modal>
  );
}
