/* One day's attendance of every active barber, read from the host and saved whole. */
import { useCallback, useEffect, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { attendanceStatusLabels, type AttendanceStatus } from '../store/vocabulary.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { TimePicker } from '../shell/kit/TimePicker.tsx';
import { attendanceStatusColours } from './attendanceColours.ts';
import { attendanceEntries, attendanceLines, attendanceStatusOptions, type AttendanceLine } from './hrRecords.ts';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';

const followed = ['attendance'];

export function AttendanceSheet() {
  const barbers = useAppStore((s) => s.barbers);
  const readAttendanceDay = useAppStore((s) => s.readAttendanceDay);
  const saveAttendanceDay = useAppStore((s) => s.saveAttendanceDay);
  const [date, setDate] = useState(todayLocalDate);
  const load = useCallback(() => readAttendanceDay(date), [readAttendanceDay, date]);
  const day = useFollowedLoad(followed, load);
  const attendance = day.kind === 'done' ? day.value : undefined;
  const [lines, setLines] = useState<AttendanceLine[]>([]);
  const [saved, setSaved] = useState(false);
  const [busy, run] = useBusyAction();

  // Refilled whenever the day, the set of its saved rows or the barbers change; unsaved edits go.
  const dayKey = [
    date,
    ...(attendance === undefined ? ['…'] : attendance.map((row) => String(row.id))),
    '|',
    ...barbers.map((barber) => String(barber.id)),
  ].join(',');
  const [filledFor, setFilledFor] = useState('');
  if (attendance !== undefined && filledFor !== dayKey) {
    setFilledFor(dayKey);
    setLines(attendanceLines(barbers, attendance, date));
  }

  // The lines wait for the day's saved rows, so that no edit is made on lines about to be refilled.
  const ready = filledFor === dayKey;
  const shownLines = ready ? lines : [];

  useEffect(() => {
    if (!saved) return undefined;
    const timer = setTimeout(() => setSaved(false), 3_000);
    return () => clearTimeout(timer);
  }, [saved]);

  if (barbers.length === 0) return <p className="text-slate-500">أضف حلاقين أولاً لتسجيل الدوام.</p>;

  const change = (barberId: string, changes: Partial<AttendanceLine>) =>
    setLines((current) => current.map((line) => (line.barberId === barberId ? { ...line, ...changes } : line)));

  const save = async () => {
    setSaved(false);
    if (await run(() => saveAttendanceDay(date, attendanceEntries(lines)))) setSaved(true);
  };

  return (
    <div className="space-y-4" data-testid="attendance-sheet">
      <div className="flex flex-wrap items-end gap-4">
        <Field label="تاريخ اليوم">
          <DateInput value={date} onChange={setDate} className={fieldClass} hint={false} />
        </Field>
        <div className="flex flex-wrap gap-2">
          {attendanceStatusOptions.map((status) => {
            const count = shownLines.filter((line) => line.status === status).length;
            return count === 0 ? null : (
              <span key={status} className={`rounded-full border px-3 py-1 text-xs ${attendanceStatusColours[status] ?? ''}`}>
                {attendanceStatusLabels[status]}: {count}
              </span>
            );
          })}
        </div>
      </div>
      {day.kind === 'failed' && <LoadFailure error={day.error} />}
      {day.kind === 'loading' && <Loading text="جارٍ تحميل البيانات…" />}
      <div className="space-y-2">
        {shownLines.map((line) => {
          const barber = barbers.find((row) => row.id === line.barberId);
          const worked = line.status === 'present' || line.status === 'late';
          return (
            <div key={line.barberId} className="rounded-xl border border-slate-200 bg-white p-3" data-line={nameOf(barbers, line.barberId) ?? ''}>
              <div className="flex flex-wrap items-center gap-3">
                <div className="w-40">
                  <div className="font-bold">{textOf(barber?.name)}</div>
                  <div className="text-xs text-slate-500" dir="ltr">{textOf(barber?.start_time)} - {textOf(barber?.end_time)}</div>
                </div>
                <div className="flex flex-wrap gap-1">
                  {attendanceStatusOptions.map((status: AttendanceStatus) => (
                    <button key={status} type="button" data-status={status} aria-pressed={line.status === status}
                            onClick={() => change(line.barberId, { status })}
                            className={`rounded-lg border px-2 py-1 text-xs ${
                              line.status === status ? attendanceStatusColours[status] : 'border-slate-300 bg-white text-slate-700'
                            }`}>
                      {attendanceStatusLabels[status]}
                    </button>
                  ))}
                </div>
                {worked && (
                  <div className="flex items-center gap-2">
                    <TimePicker value={line.checkIn} hint={false} onChange={(checkIn) => change(line.barberId, { checkIn })} />
                    <span>→</span>
                    <TimePicker value={line.checkOut} hint={false} onChange={(checkOut) => change(line.barberId, { checkOut })} />
                  </div>
                )}
                <input className={`${fieldClass} min-w-32 flex-1`} placeholder="ملاحظة" value={line.notes}
                       onChange={(e) => change(line.barberId, { notes: e.target.value })} />
              </div>
            </div>
          );
        })}
      </div>
      {ready && (
        <div className="flex items-center gap-3">
          <button type="button" className={primaryButton} disabled={busy} onClick={() => void save()}>
            {busy ? 'جارٍ الحفظ...' : 'حفظ الدوام'}
          </button>
          {saved && <span className="text-sm font-bold text-green-700" data-testid="attendance-saved">تم الحفظ ✓</span>}
        </div>
      )}
    </div>
  );
}
