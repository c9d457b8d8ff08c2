/*
 * The money fields of the debt and payable forms. A new record takes the
 * latest rate of its currency; an edited one keeps its own rate unless the
 * user changes it or switches currency.
 */
import { useState, type ReactElement } from 'react';
import { useAppStore } from '../store/index.ts';
import { sypCurrency } from '../store/money.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { CurrencySelect, numberFromInput, saveFailed, SypEquivalent } from './cashUi.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, rateRange } from '../shell/typedNumbers.ts';
import { paidSoFar } from './PayRecordDialog.tsx';
import { RateFields } from './RateFields.tsx';
import { badRateText, rateAfterCurrencyChange, rateForNewAmount } from './rates.ts';
import { recordAmount, recordCurrency, recordRate } from './owedRecords.ts';
import { errorText, failedText } from '../shell/kit/errorText.ts';
import { Field } from '../shell/kit/fields.tsx';

export interface RecordMoney {
  readonly amount: number;
  readonly currency: string;
  /** 1 for pounds. */
  readonly rate: number;
}

function AmountAndCurrency(props: { readonly amountText: string; readonly onAmount: (text: string) => void; readonly currency: string; readonly onCurrency: (code: string) => void }) {
  return (
    <div className="grid grid-cols-2 gap-3">
      <Field plain label="المبلغ *">
        <NumberInput range={amountRange} value={props.amountText} onChange={props.onAmount} data-testid="amount" />
      </Field>
      <Field plain label="العملة">
        <CurrencySelect value={props.currency} onChange={props.onCurrency} />
      </Field>
    </div>
  );
}

/** Amount and currency of a new record, priced at the latest rate. */
export function useNewRecordMoney(): [RecordMoney, ReactElement] {
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const [amountText, setAmountText] = useState('0');
  const [currency, setCurrency] = useState(sypCurrency);
  const money = { amount: numberFromInput(amountText), currency, rate: rateForNewAmount(exchangeRates, currency) };
  const fields = (
    <>
      <AmountAndCurrency amountText={amountText} onAmount={setAmountText} currency={currency} onCurrency={setCurrency} />
      <SypEquivalent amount={money.amount} currency={currency} rate={money.rate} />
    </>
  );
  return [money, fields];
}

/** Amount, currency and rate of an edited record, started from the record. */
export function useEditedRecordMoney(record: Row): [RecordMoney, ReactElement] {
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const [amountText, setAmountText] = useState(String(recordAmount(record)));
  const [currency, setCurrency] = useState(recordCurrency(record));
  const [rateText, setRateText] = useState(String(recordRate(record)));
  const amount = numberFromInput(amountText);
  const changeCurrency = (code: string) => {
    setCurrency(code);
    setRateText(String(rateAfterCurrencyChange(exchangeRates, code, numberFromInput(rateText, rateRange))));
  };
  const money = { amount, currency, rate: currency === sypCurrency ? 1 : numberFromInput(rateText, rateRange) };
  const fields = (
    <>
      <AmountAndCurrency amountText={amountText} onAmount={setAmountText} currency={currency} onCurrency={changeCurrency} />
      <RateFields amount={amount} currency={currency} rateText={rateText} onRate={setRateText} />
    </>
  );
  return [money, fields];
}

/** What keeps the money of a record from being saved, or "" when nothing does. */
export function moneyProblem(money: RecordMoney): string {
  if (money.amount <= 0) return 'أدخل مبلغاً صحيحاً';
  return money.rate > 0 ? '' : badRateText;
}

/** What an edit's failure says; lowering the amount below what was paid quotes the paid amount. */
export function editFailureText(error: unknown, record: Row): string {
  return errorText(error) === 'AMOUNT_BELOW_PAID' ? `لا يمكن خفض المبلغ دون ما دُفع فعلاً (${paidSoFar(record)})` : failedText(saveFailed, error);
}
