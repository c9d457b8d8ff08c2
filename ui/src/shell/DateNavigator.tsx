/*
 * The header's day navigator: the day it selects is the store's, for every
 * page. The month calendar marks the days that have appointments; its counts
 * come straight from storage, because the store holds only the selected day.
 */
import { useEffect, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { addDays, formatLongDate, monthNames, todayLocalDate } from '../store/dates.ts';
import type { DateCounts } from '../storage/storageAdapter.ts';
import { type MonthView, monthGrid, shiftMonth } from './calendar.ts';
import { DateInput } from './kit/DateInput.tsx';

export const calendarWeekdays: readonly string[] = ['السبت', 'الأحد', 'الإثنين', 'الثلاثاء', 'الأربعاء', 'الخميس', 'الجمعة'];

function monthOf(date: string): MonthView {
  const [year = 1970, month = 1] = date.split('-').map(Number);
  return { year, monthIndex: month - 1 };
}

const stepButton = 'rounded-lg border border-slate-200 px-2.5 py-1 text-sm text-slate-700 hover:bg-slate-100';

function MonthCalendar({ initial, selected, onPick }: { initial: MonthView; selected: string; onPick: (date: string) => void }) {
  const adapter = useAppStore((s) => s.adapter);
  const [shown, setShown] = useState(initial);
  const [counts, setCounts] = useState<DateCounts>({});
  const grid = monthGrid(shown);
  const first = grid.days[0] ?? '';
  const last = grid.days[grid.days.length - 1] ?? '';
  const today = todayLocalDate();

  useEffect(() => {
    let live = true;
    adapter.getAppointmentDateCounts(first, last).then(
      (answer) => live && setCounts(answer),
      () => live && setCounts({}),
    );
    return () => {
      live = false;
    };
  }, [adapter, first, last]);

  return (
    <div className="absolute top-full z-40 mt-2 w-80 rounded-xl border border-slate-200 bg-white p-3 shadow-xl" data-testid="month-calendar">
      <div className="mb-2 flex items-center justify-between">
        <button type="button" title="الشهر التالي" onClick={() => setShown(shiftMonth(shown, 1))} className={stepButton}>‹</button>
        <div className="font-bold text-slate-800">{monthNames[shown.monthIndex]} {shown.year}</div>
        <button type="button" title="الشهر السابق" onClick={() => setShown(shiftMonth(shown, -1))} className={stepButton}>›</button>
      </div>
      <div className="grid grid-cols-7 gap-x-0.5 gap-y-1 text-center">
        {calendarWeekdays.map((day) => (
          <div key={day} data-weekday="" className="text-[10px] font-bold whitespace-nowrap text-slate-600">{day}</div>
        ))}
        {Array.from({ length: grid.leadingBlanks }, (_, i) => <span key={`blank-${i}`} />)}
        {grid.days.map((day) => {
          const count = counts[day] ?? 0;
          const isSelected = day === selected;
          const look = isSelected
            ? 'bg-blue-600 text-white'
            : day === today
              ? 'border border-blue-300 text-slate-800 hover:bg-blue-50'
              : 'text-slate-700 hover:bg-slate-100';
          return (
            <button key={day} type="button" data-date={day} onClick={() => onPick(day)}
                    title={count !== 0 ? `${count} موعداً في هذا اليوم` : 'لا مواعيد'}
                    className={`flex h-9 flex-col items-center justify-center rounded-lg text-sm ${look}`}>
              <span>{Number(day.slice(8))}</span>
              {count > 0 && <span className={`h-1 w-1 rounded-full ${isSelected ? 'bg-white' : 'bg-blue-600'}`} />}
            </button>
          );
        })}
      </div>
      <div className="mt-2 flex items-center justify-between border-t border-slate-100 pt-2 text-xs text-slate-600">
        <span className="flex items-center gap-1">
          <span className="h-1.5 w-1.5 rounded-full bg-blue-600" /> يوم فيه مواعيد
        </span>
        <button type="button" onClick={() => onPick(today)} className="rounded-lg px-2 py-1 font-bold text-blue-700 hover:bg-blue-50">
          الذهاب إلى اليوم
        </button>
      </div>
    </div>
  );
}

export function DateNavigator() {
  const selectedDate = useAppStore((s) => s.selectedDate);
  const setSelectedDate = useAppStore((s) => s.setSelectedDate);
  const [calendarOpen, setCalendarOpen] = useState(false);
  const today = todayLocalDate();
  const select = (date: string) => void setSelectedDate(date);
  const pick = (date: string) => {
    setCalendarOpen(false);
    select(date);
  };

  return (
    <div className="relative flex items-center gap-2" data-testid="date-navigator">
      <button type="button" title="اليوم السابق" onClick={() => select(addDays(selectedDate, -1))} className={stepButton}>
        › اليوم السابق
      </button>
      <button type="button" title="العودة إلى اليوم" onClick={() => select(today)}
              className={selectedDate === today ? stepButton : 'rounded-lg bg-blue-600 px-2.5 py-1 text-sm font-bold text-white hover:bg-blue-700'}>
        اليوم
      </button>
      <button type="button" title="اليوم التالي" onClick={() => select(addDays(selectedDate, 1))} className={stepButton}>
        اليوم التالي ‹
      </button>
      <DateInput value={selectedDate} onChange={select} hint={false}
                 className="w-28 rounded-lg border border-slate-200 px-2 py-1 text-center text-sm" />
      <button type="button" title="فتح التقويم الشهري" onClick={() => setCalendarOpen(true)}
              className="rounded-lg px-2 py-1 text-sm font-bold text-slate-700 hover:bg-slate-100" data-testid="calendar-button">
        🗓️ {formatLongDate(selectedDate)}
      </button>
      {calendarOpen && (
        <>
          <div className="fixed inset-0 z-30" onClick={() => setCalendarOpen(false)} />
          <MonthCalendar initial={monthOf(selectedDate)} selected={selectedDate} onPick={pick} />
        </>
      )}
    </div>
  );
}
