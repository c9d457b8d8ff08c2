/*
 * The foreign currencies' exchange rates, each with its current rate and a
 * field for a new one: the one editor of the dashboard and the daily closing.
 * A rate that cannot be read is not taken, and a failed save keeps the typed
 * rate; either says why.
 */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';
import { secondaryButton } from '../shell/kit/buttons.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { ErrorLine } from '../shell/kit/fields.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { rateRange, readNumberIn } from '../shell/typedNumbers.ts';
import { formatRate } from './cashUi.tsx';
import { badRateText, currentRate, isForeignCurrency } from './rates.ts';

export function RatesEditor() {
  const currencies = useAppStore((s) => s.currencies);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const setExchangeRate = useAppStore((s) => s.setExchangeRate);
  const [typed, setTyped] = useState<Readonly<Record<string, string>>>({});
  const [saving, run] = useBusyAction();
  const [failure, setFailure] = useState('');

  const update = (code: string) =>
    run(async () => {
      const rate = readNumberIn(typed[code] ?? '', rateRange);
      if (rate === null) return setFailure(badRateText);
      setFailure('');
      try {
        await setExchangeRate(code, rate);
        setTyped((current) => ({ ...current, [code]: '' }));
      } catch (error) {
        setFailure(failureText('تعذّر حفظ سعر الصرف: ', error));
      }
    });

  return (
    <>
      <ul className="flex flex-wrap gap-4">
        {currencies.filter(isForeignCurrency).map((currency) => {
          const code = textOf(currency.code);
          return (
            <li key={code} className="flex flex-wrap items-center gap-2 text-sm" data-currency={code} data-testid={`rate-${code}`}>
              <span className="font-bold">{textOf(currency.name)}</span>
              <span className="text-slate-600" data-testid="current-rate">
                الحالي: {formatRate(currentRate(exchangeRates, code))} ل.س
              </span>
              <NumberInput range={rateRange} placeholder="سعر جديد" value={typed[code] ?? ''} dir="ltr"
                           onChange={(text) => setTyped((current) => ({ ...current, [code]: text }))}
                           className="w-28 rounded-lg border border-slate-300 px-2 py-1" />
              <button type="button" className={secondaryButton} disabled={saving} onClick={() => void update(code)}>
                تحديث
              </button>
            </li>
          );
        })}
      </ul>
      <ErrorLine text={failure} className="mt-2" />
    </>
  );
}
