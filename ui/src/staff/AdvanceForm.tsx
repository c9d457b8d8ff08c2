/* Recording or editing an advance to a barber, deducted in full or in weekly installments. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { amountRange, installmentCountRange } from '../shell/typedNumbers.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { BarberSelect } from './BarberSelect.tsx';
import { optionalText, typedNumber } from './formValues.ts';
import { latestRateOf } from './rates.ts';
import { CurrencyField } from './staffUi.tsx';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

export function AdvanceForm({ advance, onClose }: { advance?: Row | undefined; onClose: () => void }) {
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const addAdvance = useAppStore((s) => s.addAdvance);
  const updateAdvance = useAppStore((s) => s.updateAdvance);
  const [barberId, setBarberId] = useState(textOf(advance?.barber_id));
  const [amount, setAmount] = useState(String(numberOf(advance?.amount)));
  const [currency, setCurrency] = useState(textOf(advance?.currency) || sypCurrency);
  const [date, setDate] = useState(textOf(advance?.date) || todayLocalDate());
  const [reason, setReason] = useState(textOf(advance?.reason));
  const [deduction, setDeduction] = useState(textOf(advance?.deduction_type) || 'full');
  const [count, setCount] = useState(String(advance?.deduction_type === 'installments' ? numberOf(advance.installments_count, 4) : 4));
  const [busy, run] = useBusyAction();
  const dates = useReadableDates();

  // Always the latest rate, also for an older advance being edited.
  const rate = currency === sypCurrency ? 1 : (latestRateOf(exchangeRates, currency) ?? 1);
  const typedAmount = typedNumber(amount, amountRange);
  const typedCount = deduction === 'installments' ? typedNumber(count, installmentCountRange) : 1;

  const save = async () => {
    if (barberId === '' || typedAmount === null || !(typedAmount > 0) || typedCount === null || !dates.allReadable) return;
    const editing = advance !== undefined;
    const reasonValue = optionalText(reason, editing);
    const notesValue = editing ? optionalText(textOf(advance.notes), false) : undefined;
    const fields = {
      barber_id: barberId,
      amount: typedAmount,
      currency,
      exchange_rate: rate,
      date,
      ...(reasonValue === undefined ? {} : { reason: reasonValue }),
      deduction_type: deduction,
      installments_count: typedCount,
      ...(notesValue === undefined ? {} : { notes: notesValue }),
    };
    const saved = await run(() => (editing ? updateAdvance(String(advance.id), fields) : addAdvance(fields)));
    if (saved) onClose();
  };

  return (
    <Modal title={advance === undefined ? 'تسجيل سلفة' : 'تعديل السلفة'} onClose={onClose}>
      <div className="space-y-4" data-testid="advance-form">
        <Field label="الحلاق *">
          <BarberSelect value={barberId} onChange={setBarberId} none="اختر حلاقاً" />
        </Field>
        <div className="grid grid-cols-2 gap-4">
          <Field label="المبلغ *">
            <NumberInput autoFocus range={amountRange} blank={0} value={amount} onChange={setAmount} />
          </Field>
          <CurrencyField value={currency} onChange={setCurrency} />
        </div>
        {currency !== sypCurrency && (
          <p className="text-sm text-slate-600">
            = {formatMoney(amountInSyp(typedAmount ?? 0, currency, rate))} (سعر الصرف: {formatMoney(rate)})
          </p>
        )}
        <Field label="التاريخ">
          <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
        </Field>
        <Field label="سبب السلفة">
          <input className={fieldClass} placeholder="اختياري" value={reason} onChange={(e) => setReason(e.target.value)} />
        </Field>
        <Field label="طريقة الخصم">
          <select className={fieldClass} value={deduction} onChange={(e) => setDeduction(e.target.value)}>
            <option value="full">خصم كامل من الدفعة التالية</option>
            <option value="installments">خصم على أقساط أسبوعية</option>
          </select>
        </Field>
        <Hint>
          «خصم كامل» يُسترد من أول مستحقات قادمة للحلاق دفعةً واحدة، بينما «الأقساط الأسبوعية» توزّع السلفة على عدد الأسابيع التي تختارها وتُخصم تدريجياً من كشف حسابه.
        </Hint>
        {deduction === 'installments' && (
          <Field label="عدد الأقساط">
            <NumberInput range={installmentCountRange} blank={0} value={count} onChange={setCount} />
          </Field>
        )}
      </div>
      <DialogButtons className="mt-5" confirmLabel={advance === undefined ? 'تسجيل السلفة' : 'حفظ التعديلات'} onConfirm={() => void save()} onCancel={onClose} confirmDisabled={busy} />
    </Modal>
  );
}
