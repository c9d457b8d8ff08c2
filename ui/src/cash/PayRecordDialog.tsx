/*
 * Paying part or all of a debt or payable, in its own currency, at the rate
 * of the day of payment. The dialog shows what the payment brings or costs
 * in pounds and the exchange gain or loss against the recorded rate.
 */
import { useState, type ReactNode } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { numberOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { formatRate, numberFromInput, saveFailed } from './cashUi.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, rateRange } from '../shell/typedNumbers.ts';
import { badRateText, latestRate } from './rates.ts';
import { paidAmountSyp, recordAmount, recordCurrency, recordRate, unpaidAmount, unpaidAmountSyp } from './owedRecords.ts';
import { paymentExchangeDiff, type RecordKind } from './owedRecordListing.ts';
import { ErrorLine, Field } from '../shell/kit/fields.tsx';
import { SaveButtons } from '../shell/kit/dialogs.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { failedText } from '../shell/kit/errorText.ts';

/** "المدفوع سابقاً: " of a record, in pounds at its recorded rate and in its currency. */
export const paidSoFar = (record: Row): string =>
  formatMoneyWithOriginal(paidAmountSyp(record), numberOf(record.paid_amount), recordCurrency(record));

export interface PayRecordDialogProps {
  readonly kind: RecordKind;
  readonly record: Row;
  readonly title: string;
  /** The name lines at the top. */
  readonly heading: ReactNode;
  readonly totalLabel: string;
  readonly inPoundsLabel: string;
  readonly onClose: () => void;
  readonly onPay: (id: string, amount: number, rate: number) => Promise<void>;
}

export function PayRecordDialog(props: PayRecordDialogProps) {
  const { kind, record, onClose, onPay } = props;
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const currency = recordCurrency(record);
  const recorded = recordRate(record);
  const remainder = unpaidAmount(record);
  const [amountText, setAmountText] = useState(String(remainder));
  const [rateText, setRateText] = useState(() => String(latestRate(exchangeRates, currency) ?? recorded));
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const amount = numberFromInput(amountText);
  const foreign = currency !== sypCurrency;
  const rate = foreign ? numberFromInput(rateText, rateRange) : 1;
  const gain = paymentExchangeDiff(kind, amount, rate, recorded);

  const changeAmount = (text: string) => setAmountText(numberFromInput(text) > remainder ? String(remainder) : text);

  const pay = () =>
    run(async () => {
      if (amount <= 0) return;
      if (rate <= 0) return setError(badRateText);
      setError('');
      try {
        await onPay(String(record.id), amount, rate);
        onClose();
      } catch (failure) {
        setError(failedText(saveFailed, failure));
      }
    });

  return (
    <Modal title={props.title} onClose={() => !busy && onClose()}>
      <div className="space-y-3 text-sm">
        <div className="space-y-1 rounded-lg bg-gray-50 p-3" data-testid="pay-summary">
          {props.heading}
          <p>
            {props.totalLabel}
            {formatMoneyWithOriginal(numberOf(record.amount_syp), recordAmount(record), currency)}
          </p>
          <p>المدفوع سابقاً: {paidSoFar(record)}</p>
          <p className="font-bold">الباقي: {formatMoneyWithOriginal(unpaidAmountSyp(record), remainder, currency)}</p>
        </div>
        <Field plain label={`المبلغ المراد سداده (${currency})`}>
          <NumberInput range={amountRange} value={amountText} onChange={changeAmount} data-testid="pay-amount" />
        </Field>
        {foreign && (
          <>
            <Field plain label="سعر الصرف عند السداد">
              <NumberInput range={rateRange} required value={rateText} onChange={setRateText} data-testid="pay-rate" />
              <span className="mt-1 block text-xs text-gray-500">سعر التسجيل المثبّت: {formatRate(recorded)}</span>
            </Field>
            <p data-testid="pay-in-pounds">
              {props.inPoundsLabel}
              {formatMoney(amountInSyp(amount, currency, rate))}
            </p>
            <p className={gain >= 0 ? 'text-green-700' : 'text-red-700'} data-testid="pay-exchange-diff">
              فرق أسعار الصرف: {gain >= 0 ? '+' : ''}
              {formatMoney(gain)} {gain >= 0 ? '(ربح)' : '(خسارة)'}
            </p>
          </>
        )}
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="تأكيد السداد" onCancel={onClose} onSave={() => void pay()} />
    </Modal>
  );
}
