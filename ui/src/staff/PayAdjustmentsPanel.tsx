/* Rewards and penalties entered by hand: the form, and the log filtered by barber, read a window at a time. */
import { useCallback, useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { amountRange } from '../shell/typedNumbers.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { BarberSelect } from './BarberSelect.tsx';
import { optionalText, typedNumber, withoutAbsent } from './formValues.ts';
import { cardClass } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton, secondaryButton, smallButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { LoadFailure, useFollowedLoad, useLastAnswer } from '../shell/kit/useLoaded.tsx';
import { MoreButton, windowRows } from '../shell/kit/useRowWindow.tsx';

interface AdjustmentDraft {
  barberId: string;
  kind: string;
  amount: string;
  date: string;
  reason: string;
}

const followed = ['pay_adjustments'];

const emptyDraft = (): AdjustmentDraft => ({ barberId: '', kind: 'reward', amount: '', date: todayLocalDate(), reason: '' });

export function PayAdjustmentsPanel() {
  const barbers = useAppStore((s) => s.barbers);
  const readHandAdjustments = useAppStore((s) => s.readHandAdjustments);
  const addAdjustment = useAppStore((s) => s.addAdjustment);
  const updateAdjustment = useAppStore((s) => s.updateAdjustment);
  const deleteAdjustment = useAppStore((s) => s.deleteAdjustment);
  const [draft, setDraft] = useState<AdjustmentDraft>(() => emptyDraft());
  const [editingId, setEditingId] = useState<string | null>(null);
  const [filter, setFilter] = useState('');
  const [count, setCount] = useState(windowRows);
  const load = useCallback(() => readHandAdjustments(filter, count), [readHandAdjustments, filter, count]);
  const loaded = useFollowedLoad(followed, load);
  const log = useLastAnswer(loaded);
  const [busy, run] = useBusyAction();
  const change = (changes: Partial<AdjustmentDraft>) => setDraft((current) => ({ ...current, ...changes }));

  const amount = typedNumber(draft.amount, amountRange) ?? 0;
  const dates = useReadableDates();
  const ready = draft.barberId !== '' && amount > 0 && dates.allReadable;

  const reset = () => {
    setDraft(emptyDraft());
    setEditingId(null);
  };

  const save = async () => {
    if (!ready) return;
    const fields = withoutAbsent({
      barber_id: draft.barberId,
      kind: draft.kind,
      amount,
      reason: optionalText(draft.reason, editingId !== null),
      date: draft.date,
    });
    if (await run(() => (editingId === null ? addAdjustment(fields) : updateAdjustment(editingId, fields)))) reset();
  };

  const edit = (row: Row) => {
    setEditingId(String(row.id));
    setDraft({
      barberId: textOf(row.barber_id),
      kind: textOf(row.kind) || 'reward',
      amount: String(numberOf(row.amount)),
      date: textOf(row.date),
      reason: textOf(row.reason),
    });
  };

  const remove = (row: Row) => {
    if (window.confirm('حذف هذا السجل؟')) void deleteAdjustment(String(row.id)).catch(() => undefined);
  };

  const chooseBarber = (barberId: string) => {
    setFilter(barberId);
    setCount(windowRows);
  };

  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-2" data-testid="adjustments-panel">
      <div className={cardClass}>
        <h2 className="mb-3 font-bold">{editingId === null ? 'إضافة مكافأة / عقوبة' : 'تعديل مكافأة / عقوبة'}</h2>
        <div className="space-y-3">
          <BarberSelect value={draft.barberId} onChange={(barberId) => change({ barberId })} none="اختر الحلاق..." />
          <select className={fieldClass} value={draft.kind} onChange={(e) => change({ kind: e.target.value })}>
            <option value="reward">مكافأة (إضافة)</option>
            <option value="penalty">عقوبة (خصم)</option>
          </select>
          <NumberInput range={amountRange} blank={0} placeholder="المبلغ (ل.س)" value={draft.amount === '0' ? '' : draft.amount}
                       onChange={(text) => change({ amount: text })} />
          <DateInput value={draft.date} onChange={(date) => change({ date })} className={fieldClass} hint={false} onReadable={dates.reportFor('date')} />
          <input className={fieldClass} placeholder="السبب / البيان" value={draft.reason} onChange={(e) => change({ reason: e.target.value })} />
          <div className="flex gap-2">
            <button type="button" className={primaryButton} disabled={!ready || busy} onClick={() => void save()}>
              {editingId === null ? '+ إضافة' : 'حفظ التعديلات'}
            </button>
            {editingId !== null && <button type="button" className={secondaryButton} onClick={reset}>إلغاء التعديل</button>}
          </div>
        </div>
      </div>
      <div className={cardClass}>
        <div className="mb-3 flex items-center justify-between gap-2">
          <h2 className="font-bold">السجل</h2>
          <div className="w-48"><BarberSelect value={filter} onChange={chooseBarber} none="كل الحلاقين" /></div>
        </div>
        {loaded.kind === 'failed' && <LoadFailure error={loaded.error} />}
        {log?.rows.length === 0 && <p className="text-sm text-slate-500">لا مكافآت أو عقوبات مسجّلة.</p>}
        {log !== undefined && log.rows.length > 0 && (
          <ul className="space-y-2">
            {log.rows.map((row) => {
              const reward = row.kind === 'reward';
              return (
                <li key={String(row.id)} className="flex flex-wrap items-center gap-2 border-b border-slate-100 pb-2 text-sm">
                  <span className={`rounded-full px-2 py-0.5 text-xs ${reward ? 'bg-green-100 text-green-800' : 'bg-red-100 text-red-800'}`}>
                    {reward ? 'مكافأة' : 'عقوبة'}
                  </span>
                  <span className="font-bold">{nameOf(barbers, row.barber_id) ?? '—'}</span>
                  <span className="text-slate-500">{textOf(row.date)}{textOf(row.reason) !== '' && ` · ${textOf(row.reason)}`}</span>
                  <span className={`ms-auto font-bold ${reward ? 'text-green-700' : 'text-red-700'}`}>
                    {reward ? '+' : '−'}{formatMoney(numberOf(row.amount))}
                  </span>
                  <button type="button" className={smallButton} onClick={() => edit(row)}>تعديل</button>
                  <button type="button" className={`${smallButton} text-red-700`} onClick={() => remove(row)}>حذف</button>
                </li>
              );
            })}
          </ul>
        )}
        {log?.more === true && <MoreButton onMore={() => setCount(count + windowRows)} />}
      </div>
    </div>
  );
}
