/*
 * The rate of an edited record: its own rate until the user changes it, the
 * latest rate of a currency switched to, and the pound equivalent.
 */
import { formatMoney } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { formatRate, numberFromInput } from './cashUi.tsx';
import { latestRate } from './rates.ts';
import { Field } from '../shell/kit/fields.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { rateRange } from '../shell/typedNumbers.ts';

/** The editable rate of a foreign record with its suggestion and the pound equivalent. */
export function RateFields(props: { readonly amount: number; readonly currency: string; readonly rateText: string; readonly onRate: (text: string) => void }) {
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const rate = numberFromInput(props.rateText, rateRange);
  const latest = latestRate(exchangeRates, props.currency);
  return (
    <>
      {props.currency !== sypCurrency && (
        <Field plain label="سعر الصرف">
          <NumberInput range={rateRange} required value={props.rateText} onChange={props.onRate} data-testid="rate" />
          <span className="mt-1 block text-xs text-gray-500">السعر الحالي المقترح: {formatRate(latest ?? rate)}</span>
        </Field>
      )}
      <p className="text-sm text-gray-700">المعادل بالليرة: {formatMoney(amountInSyp(props.amount, props.currency, rate))}</p>
    </>
  );
}
