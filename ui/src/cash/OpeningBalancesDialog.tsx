/*
 * Entering the balances that stood before the salon used the program: the
 * drawer's cash and the lines of payables, customer debts and advances.
 * Whatever is saved leaves the dialog at once, so a retry after a failure
 * saves only what is left. Once a save was refused, the parts in its way
 * stay marked until they are put right.
 */
import { useState } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { CurrencySelect } from './cashUi.tsx';
import {
  hasOpeningParty,
  newOpeningItem,
  openingBalanceKinds,
  openingBalanceProblems,
  openingCashAmount,
  openingProblemsText,
  saveOpeningBalances,
  type OpeningBalanceItem,
  type OpeningBalanceKind,
  type OpeningBalancesDraft,
} from './openingBalances.ts';
import { rateForNewAmount } from './rates.ts';
import { ErrorLine, Field, fieldClass, withInvalidMark } from '../shell/kit/fields.tsx';
import { SaveButtons } from '../shell/kit/dialogs.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { amountRange, positiveAmountRange } from '../shell/typedNumbers.ts';

const kindKeys = Object.keys(openingBalanceKinds) as OpeningBalanceKind[];
const smallInput = 'rounded-lg border border-gray-300 px-2 py-1.5 text-sm focus:border-blue-500 focus:outline-none';

export function OpeningBalancesDialog({ onClose }: { readonly onClose: () => void }) {
  const customers = useAppStore((s) => s.customers);
  const barbers = useAppStore((s) => s.barbers);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const addCashTransaction = useAppStore((s) => s.addCashTransaction);
  const addPayable = useAppStore((s) => s.addPayable);
  const addDebt = useAppStore((s) => s.addDebt);
  const addAdvance = useAppStore((s) => s.addAdvance);
  const [draft, setDraft] = useState<OpeningBalancesDraft>(() => ({ date: todayLocalDate(), cashText: '', cashCurrency: sypCurrency, items: [] }));
  const [nextKey, setNextKey] = useState(1);
  const [error, setError] = useState('');
  const [refused, setRefused] = useState(false);
  const [busy, run] = useBusyAction();
  const dates = useReadableDates();
  const rateOf = (code: string) => rateForNewAmount(exchangeRates, code);
  const activeCustomers = customers.filter((customer) => !customer.is_archived);
  const marked = refused ? openingBalanceProblems(draft).keys : [];
  const cashAmount = openingCashAmount(draft) ?? 0;

  const change = (key: number, changes: Partial<OpeningBalanceItem>) =>
    setDraft((d) => ({ ...d, items: d.items.map((item) => (item.key === key ? { ...item, ...changes } : item)) }));
  const addLine = () => {
    setDraft((d) => ({ ...d, items: [...d.items, newOpeningItem(nextKey)] }));
    setNextKey((key) => key + 1);
  };
  const removeLine = (key: number) => setDraft((d) => ({ ...d, items: d.items.filter((item) => item.key !== key) }));

  const save = () =>
    run(async () => {
      if (!dates.allReadable) return setError(unreadableDateText);
      setError('');
      const outcome = await saveOpeningBalances(draft, { addCashTransaction, addPayable, addDebt, addAdvance }, rateOf);
      setRefused(outcome.refused !== null);
      if (outcome.refused !== null) return setError(openingProblemsText(draft, outcome.refused));
      if (outcome.failed === null) return onClose();
      setDraft(outcome.draft);
      setError(`تعذّر حفظ بعض البنود — تحقّق من المدخلات وحاول مجدداً (تعذّر: ${outcome.failed})`);
    });

  return (
    <Modal title="الأرصدة الافتتاحية" onClose={() => !busy && onClose()} wide>
      <div className="space-y-4 text-sm">
        <p className="leading-relaxed text-gray-600">
          تُدخل هنا ما كان قائماً قبل بدء استخدام النظام مرة واحدة: رصيد الصندوق، وما عليك من التزامات للموردين، وما على الزبائن من ديون، وما على
          الحلاقين من سلف. كل بند يُسجَّل في مكانه الطبيعي موسوماً بـ«رصيد افتتاحي».
        </p>
        <Field plain label="تاريخ البدء (يُسجَّل به كل بند)">
          <DateInput value={draft.date} onChange={(date) => setDraft((d) => ({ ...d, date }))} className={fieldClass} onReadable={dates.reportFor('date')} />
        </Field>

        <fieldset className="rounded-lg border border-gray-200 p-3">
          <legend className="px-1 font-bold">🏁 رصيد الصندوق الأولي</legend>
          <div className="flex flex-wrap items-center gap-2">
            <NumberInput
              range={amountRange}
              blank={0}
              placeholder="المبلغ"
              value={draft.cashText}
              onChange={(text) => setDraft((d) => ({ ...d, cashText: text }))}
              className={`${smallInput} w-40`}
              data-testid="opening-cash"
            />
            <CurrencySelect value={draft.cashCurrency} onChange={(code) => setDraft((d) => ({ ...d, cashCurrency: code }))} className={smallInput} />
            {draft.cashCurrency !== sypCurrency && cashAmount > 0 && (
              <span className="text-gray-600">= {formatMoney(amountInSyp(cashAmount, draft.cashCurrency, rateOf(draft.cashCurrency)))}</span>
            )}
          </div>
        </fieldset>

        <fieldset className="rounded-lg border border-gray-200 p-3">
          <legend className="px-1 font-bold">الالتزامات والديون والسلف السابقة</legend>
          {draft.items.length === 0 ? (
            <p className="text-gray-500">لا بنود — أضف ما كان قائماً قبل البدء</p>
          ) : (
            <ul className="space-y-2">
              {draft.items.map((item) => (
                <OpeningLine key={item.key} item={item} refused={marked.includes(item.key)} customers={activeCustomers} barbers={barbers}
                             onChange={(changes) => change(item.key, changes)} onRemove={() => removeLine(item.key)} />
              ))}
            </ul>
          )}
          <button type="button" className="mt-2 text-blue-700 hover:underline" onClick={addLine}>
            + إضافة بند
          </button>
        </fieldset>
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="حفظ الأرصدة الافتتاحية" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}

/** One line: its kind, who it concerns, the amount and currency; `refused` marks what keeps it from being saved. */
function OpeningLine(props: {
  readonly item: OpeningBalanceItem;
  readonly refused: boolean;
  readonly customers: readonly Row[];
  readonly barbers: readonly Row[];
  readonly onChange: (changes: Partial<OpeningBalanceItem>) => void;
  readonly onRemove: () => void;
}) {
  const { item, refused, customers, barbers, onChange, onRemove } = props;
  const noParty = refused && !hasOpeningParty(item);
  const pick = (rows: readonly Row[], id: string) => onChange({ refId: id, name: nameOf(rows, id) ?? '' });
  return (
    <li className="flex flex-wrap items-center gap-2" data-testid="opening-line" data-refused={refused || undefined}>
      <select
        value={item.kind}
        onChange={(event) => onChange({ kind: event.target.value as OpeningBalanceKind, refId: '', name: '' })}
        className={smallInput}
      >
        {kindKeys.map((kind) => (
          <option key={kind} value={kind}>
            {openingBalanceKinds[kind]}
          </option>
        ))}
      </select>
      {item.kind === 'payable' && (
        <input
          value={item.name}
          onChange={(event) => onChange({ name: event.target.value })}
          placeholder="اسم المورّد / الجهة الدائنة"
          aria-invalid={noParty}
          className={withInvalidMark(`${smallInput} w-48`, noParty)}
        />
      )}
      {item.kind === 'debt' && (
        <PersonSelect rows={customers} value={item.refId} choose="— اختر الزبون —" invalid={noParty} onChange={(id) => pick(customers, id)} />
      )}
      {item.kind === 'advance' && (
        <PersonSelect rows={barbers} value={item.refId} choose="— اختر الحلاق —" invalid={noParty} onChange={(id) => pick(barbers, id)} />
      )}
      <NumberInput
        range={positiveAmountRange}
        required={refused}
        placeholder="المبلغ"
        value={item.amountText}
        onChange={(text) => onChange({ amountText: text })}
        className={`${smallInput} w-32`}
        data-testid="opening-amount"
      />
      <CurrencySelect value={item.currency} onChange={(code) => onChange({ currency: code })} className={smallInput} />
      <button type="button" className="text-red-600 hover:underline" onClick={onRemove}>
        إزالة
      </button>
    </li>
  );
}

function PersonSelect(props: {
  readonly rows: readonly Row[];
  readonly value: string;
  readonly choose: string;
  readonly invalid: boolean;
  readonly onChange: (id: string) => void;
}) {
  return (
    <select value={props.value} onChange={(event) => props.onChange(event.target.value)} aria-invalid={props.invalid}
            className={withInvalidMark(smallInput, props.invalid)}>
      <option value="">{props.choose}</option>
      {props.rows.map((row) => (
        <option key={String(row.id)} value={String(row.id)}>
          {textOf(row.name)}
        </option>
      ))}
    </select>
  );
}
