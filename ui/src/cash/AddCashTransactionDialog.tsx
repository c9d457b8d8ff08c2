/*
 * Recording one movement by hand. A debt collection or supplier payment goes
 * through its debt or payable, which posts the row and moves the remainder;
 * every other type is a manual row of its own.
 */
import { useState } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { amountRange } from '../shell/typedNumbers.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { sypCurrency } from '../store/money.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import type { CashType } from '../store/vocabulary.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { CashTypeSelect, DirectionLine } from './CashTypeFields.tsx';
import { optionalText } from './formText.ts';
import { CurrencySelect, numberFromInput, saveFailed, SypEquivalent } from './cashUi.tsx';
import { rateForNewAmount } from './rates.ts';
import { recordCurrency, unpaidAmount, unpaidAmountSyp } from './owedRecords.ts';
import { ErrorLine, Field, fieldClass, NotesField } from '../shell/kit/fields.tsx';
import { SaveButtons } from '../shell/kit/dialogs.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { CashTransactionFields } from '../store/sliceTypes.ts';
import { failedText } from '../shell/kit/errorText.ts';

const partyPlaceholders: Partial<Record<CashType, string>> = {
  owner_withdrawal: 'مسحوبات المالك',
  capital_injection: 'ضخ رأس مال',
};

/** What a debt collection or supplier payment is paid against. */
interface RecordLink {
  readonly records: Row[];
  readonly label: string;
  readonly choose: string;
  readonly none: string;
  readonly missing: string;
  readonly note: string;
  readonly nameOf: (record: Row) => string;
}

export function AddCashTransactionDialog({ onClose }: { readonly onClose: () => void }) {
  const barbers = useAppStore((s) => s.barbers);
  const customers = useAppStore((s) => s.customers);
  const debts = useAppStore((s) => s.openDebts);
  const payables = useAppStore((s) => s.payables);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const payDebt = useAppStore((s) => s.payDebt);
  const payPayable = useAppStore((s) => s.payPayable);
  const addCashTransaction = useAppStore((s) => s.addCashTransaction);
  const [type, setType] = useState<CashType>('owner_withdrawal');
  const [amountText, setAmountText] = useState('0');
  const [currency, setCurrency] = useState(sypCurrency);
  const [date, setDate] = useState(todayLocalDate);
  const [linkedId, setLinkedId] = useState('');
  const [party, setParty] = useState('');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const dates = useReadableDates();

  const amount = numberFromInput(amountText);
  const rate = rateForNewAmount(exchangeRates, currency);
  const customerName = (record: Row): string => nameOf(customers, record.customer_id) ?? 'زبون';
  const link: RecordLink | null =
    type === 'debt_collection'
      ? {
          records: debts,
          label: 'الدين المفتوح *',
          choose: '— اختر الدين —',
          none: 'لا ديون مفتوحة. سجّل الدين أولاً من شاشة «ديون الزبائن».',
          missing: 'اختر الدين المراد تحصيله',
          note: 'يُمرَّر هذا المبلغ عبر سجل الدين نفسه فيحدّث الباقي ويسجّل الحركة في الصندوق ويظهر في كشف حساب الزبون — ويُحفظ بتاريخ اليوم.',
          nameOf: customerName,
        }
      : type === 'supplier_payment'
        ? {
            records: payables.filter((payable) => payable.status === 'open'),
            label: 'الالتزام المفتوح *',
            choose: '— اختر الالتزام —',
            none: 'لا التزامات مفتوحة. سجّل الالتزام أولاً من شاشة «التزامات الصالون».',
            missing: 'اختر الالتزام المراد سداده',
            note: 'يُمرَّر هذا المبلغ عبر سجل الالتزام نفسه فيحدّث الباقي ويسجّل الحركة في الصندوق ويظهر في كشف حساب الجهة — ويُحفظ بتاريخ اليوم.',
            nameOf: (record) => textOf(record.party_name),
          }
        : null;
  const linked = link?.records.find((record) => record.id === linkedId);
  const activeCustomers = customers.filter((customer) => !customer.is_archived);

  const changeType = (next: CashType) => {
    setType(next);
    setLinkedId('');
    setParty('');
    setError('');
    if (next !== 'debt_collection' && next !== 'supplier_payment') setCurrency(sypCurrency);
  };

  const pickRecord = (id: string) => {
    setLinkedId(id);
    const record = link?.records.find((candidate) => candidate.id === id);
    if (record === undefined || link === null) return;
    setCurrency(recordCurrency(record));
    setAmountText(String(Math.max(0, unpaidAmount(record))));
    setParty(link.nameOf(record));
  };

  const pickPerson = (rows: readonly Row[], id: string) => {
    setLinkedId(id);
    setParty(nameOf(rows, id) ?? '');
  };

  const save = () =>
    run(async () => {
      if (amount <= 0) return setError('أدخل مبلغاً صحيحاً أكبر من صفر');
      if (!dates.allReadable) return setError(unreadableDateText);
      if (type === 'barber_payment' && linkedId === '') return setError('اختر الحلاق');
      if (link !== null && linked === undefined) return setError(link.missing);
      setError('');
      try {
        if (type === 'debt_collection') await payDebt(linkedId, amount, rate);
        else if (type === 'supplier_payment') await payPayable(linkedId, amount, rate);
        else await addCashTransaction(manualRow());
        onClose();
      } catch (failure) {
        setError(failedText(saveFailed, failure));
      }
    });

  const manualRow = (): CashTransactionFields => {
    const refOf = (): Pick<CashTransactionFields, 'ref_type' | 'ref_id'> => {
      if (type === 'barber_payment') return { ref_type: 'barber', ref_id: linkedId };
      if (type === 'customer_refund' && linkedId !== '') return { ref_type: 'customer', ref_id: linkedId };
      return {};
    };
    return {
      type,
      amount,
      currency,
      exchange_rate: rate,
      date,
      ...optionalText('party_name', party),
      ...refOf(),
      ...optionalText('notes', notes),
    };
  };

  return (
    <Modal title="تسجيل حركة صندوق" onClose={() => !busy && onClose()}>
      <div className="space-y-3">
        <Field plain label="نوع الحركة *">
          <CashTypeSelect value={type} onChange={changeType} />
        </Field>

        {type === 'barber_payment' && (
          <Field plain label="الحلاق *">
            <select value={linkedId} onChange={(event) => pickPerson(barbers, event.target.value)} className={fieldClass}>
              <option value="">— اختر الحلاق —</option>
              {barbers.map((barber) => (
                <option key={String(barber.id)} value={String(barber.id)}>
                  {textOf(barber.name)}
                </option>
              ))}
            </select>
          </Field>
        )}

        {type === 'customer_refund' && (
          <Field plain label="الزبون">
            <select value={linkedId} onChange={(event) => pickPerson(activeCustomers, event.target.value)} className={fieldClass}>
              <option value="">— بدون ربط بزبون (اسم حر) —</option>
              {activeCustomers.map((customer) => (
                <option key={String(customer.id)} value={String(customer.id)}>
                  {textOf(customer.name)}
                </option>
              ))}
            </select>
          </Field>
        )}

        {link !== null &&
          (link.records.length === 0 ? (
            <p className="rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">{link.none}</p>
          ) : (
            <Field plain label={link.label}>
              <select value={linkedId} onChange={(event) => pickRecord(event.target.value)} className={fieldClass} data-testid="linked-record">
                <option value="">{link.choose}</option>
                {link.records.map((record) => (
                  <option key={String(record.id)} value={String(record.id)}>
                    {link.nameOf(record)} — باقي {formatMoney(unpaidAmountSyp(record))}
                  </option>
                ))}
              </select>
            </Field>
          ))}

        {link === null && type !== 'barber_payment' && (
          <Field plain label={type === 'customer_refund' ? 'الاسم (اختياري)' : 'الجهة / البيان'}>
            <input value={party} onChange={(event) => setParty(event.target.value)} placeholder={partyPlaceholders[type] ?? 'اسم الجهة…'} className={fieldClass} />
          </Field>
        )}

        <div className="grid grid-cols-2 gap-3">
          <Field plain label={link === null ? 'المبلغ *' : `المبلغ * (${currency})`}>
            <NumberInput range={amountRange} value={amountText} onChange={setAmountText} data-testid="amount" />
          </Field>
          <Field plain label="العملة">
            <CurrencySelect value={currency} onChange={setCurrency} disabled={link !== null} />
          </Field>
        </div>
        <SypEquivalent amount={amount} currency={currency} rate={rate} />

        {link === null ? (
          <Field plain label="التاريخ">
            <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
          </Field>
        ) : (
          <p className="text-xs leading-relaxed text-gray-600">{link.note}</p>
        )}

        <NotesField plain placeholder="اختياري" value={notes} onChange={setNotes} />
        <DirectionLine type={type} />
        <ErrorLine text={error} />
      </div>
      <SaveButtons busy={busy} label="تسجيل الحركة" onCancel={onClose} onSave={() => void save()} />
    </Modal>
  );
}
