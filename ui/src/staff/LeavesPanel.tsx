/* Leaves: each barber's paid-leave balance of the year, the form, and the log. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { leaveDaysRange } from '../shell/typedNumbers.ts';
import { BarberSelect } from './BarberSelect.tsx';
import { optionalText, typedNumber, withoutAbsent } from './formValues.ts';
import { leaveBalance, leaveDayCount, paidLeaveUsed } from './hrRecords.ts';
import { cardClass } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton, smallButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

const balanceTone = (balance: number): string => (balance >= 0 ? 'text-green-700' : 'text-red-700');

export function LeavesPanel() {
  const barbers = useAppStore((s) => s.barbers);
  const leaves = useAppStore((s) => s.leaves);
  const addLeave = useAppStore((s) => s.addLeave);
  const deleteLeave = useAppStore((s) => s.deleteLeave);
  const [barberId, setBarberId] = useState('');
  const [kind, setKind] = useState('paid');
  const [from, setFrom] = useState(todayLocalDate);
  const [to, setTo] = useState(todayLocalDate);
  const [days, setDays] = useState('1');
  const [reason, setReason] = useState('');
  const [busy, run] = useBusyAction();
  const year = todayLocalDate().slice(0, 4);

  const setDates = (nextFrom: string, nextTo: string) => {
    setFrom(nextFrom);
    setTo(nextTo);
    setDays(String(leaveDayCount(nextFrom, nextTo) || 1));
  };

  const barber = barbers.find((row) => row.id === barberId);
  const balance = barber === undefined ? 0 : leaveBalance(barber, leaves, year);
  const dayCount = typedNumber(days, leaveDaysRange) ?? 0;
  const dates = useReadableDates();
  const ready = barber !== undefined && dayCount > 0 && dates.allReadable;

  const save = async () => {
    if (!ready) return;
    if (kind === 'paid' && dayCount > balance &&
        !window.confirm(`الرصيد المتبقي (${balance} يوم) أقل من مدة الإجازة (${dayCount} يوم). المتابعة؟`)) return;
    const fields = withoutAbsent({ barber_id: barberId, kind, from_date: from, to_date: to, days: dayCount, reason: optionalText(reason, false) });
    if (await run(() => addLeave(fields))) setReason('');
  };

  const remove = (row: Row) => {
    if (window.confirm('حذف هذه الإجازة؟')) void deleteLeave(String(row.id)).catch(() => undefined);
  };

  const log = [...leaves].sort((a, b) => textOf(b.from_date).localeCompare(textOf(a.from_date)));

  return (
    <div className="space-y-4" data-testid="leaves-panel">
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 xl:grid-cols-4">
        {barbers.map((row) => {
          const rowBalance = leaveBalance(row, leaves, year);
          return (
            <div key={String(row.id)} className={cardClass} data-balance={textOf(row.name)}>
              <div className="font-bold">{textOf(row.name)}</div>
              <div className="text-sm text-slate-600">
                المستحق: {numberOf(row.annual_leave_days)} · المستخدم: {paidLeaveUsed(leaves, row.id, year)} ·{' '}
                <span className={balanceTone(rowBalance)}>المتبقي: {rowBalance}</span>
              </div>
            </div>
          );
        })}
      </div>
      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        <div className={cardClass}>
          <h2 className="mb-3 font-bold">تسجيل إجازة</h2>
          <div className="space-y-3">
            <BarberSelect value={barberId} onChange={setBarberId} none="اختر الحلاق..." />
            <div className="grid grid-cols-2 gap-3">
              <select className={fieldClass} value={kind} onChange={(e) => setKind(e.target.value)}>
                <option value="paid">مدفوعة الأجر</option>
                <option value="unpaid">غير مدفوعة</option>
              </select>
              <NumberInput range={leaveDaysRange} blank={0} placeholder="عدد الأيام" value={days === '0' ? '' : days} onChange={setDays} />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <DateInput value={from} onChange={(date) => setDates(date, to)} className={fieldClass} hint={false} onReadable={dates.reportFor('from')} />
              <DateInput value={to} onChange={(date) => setDates(from, date)} className={fieldClass} hint={false} onReadable={dates.reportFor('to')} />
            </div>
            <input className={fieldClass} placeholder="السبب" value={reason} onChange={(e) => setReason(e.target.value)} />
            {barber !== undefined && kind === 'paid' && (
              <p className={`text-sm ${balanceTone(balance)}`}>الرصيد المتبقي لهذا الحلاق هذا العام: {balance} يوم</p>
            )}
            <button type="button" className={primaryButton} disabled={!ready || busy}
                    onClick={() => void save()}>
              + تسجيل الإجازة
            </button>
          </div>
        </div>
        <div className={cardClass}>
          <h2 className="mb-3 font-bold">سجل الإجازات</h2>
          {log.length === 0 ? (
            <p className="text-sm text-slate-500">لا إجازات مسجّلة.</p>
          ) : (
            <ul className="space-y-2">
              {log.map((row) => (
                <li key={String(row.id)} className="flex flex-wrap items-center gap-2 border-b border-slate-100 pb-2 text-sm">
                  <span className={`rounded-full px-2 py-0.5 text-xs ${row.kind === 'paid' ? 'bg-blue-100 text-blue-800' : 'bg-slate-200 text-slate-700'}`}>
                    {row.kind === 'paid' ? 'مدفوعة' : 'غير مدفوعة'}
                  </span>
                  <span className="font-bold">{nameOf(barbers, row.barber_id) ?? '—'}</span>
                  <span className="text-slate-600">
                    {textOf(row.from_date)} → {textOf(row.to_date)} ({numberOf(row.days)} يوم){textOf(row.reason) !== '' && ` · ${textOf(row.reason)}`}
                  </span>
                  <button type="button" className={`${smallButton} ms-auto text-red-700`} onClick={() => remove(row)}>حذف</button>
                </li>
              ))}
            </ul>
          )}
        </div>
      </div>
    </div>
  );
}
