/*
 * The day on paper: hour rows by barber columns, each visit in the hour it
 * starts, and the day's counts. Every visit of the day is printed, walk-ins
 * too, so the sheet on the wall misses nobody.
 */
import { formatMoney } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { formatLongDate } from '../store/dates.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { minutesToTime } from '../store/time.ts';
import { appointmentStatusLabels } from '../store/vocabulary.ts';
import { hasFinanceAccess } from '../users/roles.ts';
import { statusOf } from './appointmentRules.ts';
import { boardPrintStatusIcons, dayCounts, hourCell, printableColumns, printableHours } from './boardLayout.ts';

function printedAt(now: Date): string {
  const date = now.toLocaleDateString('ar-SY');
  const time = now.toLocaleTimeString('ar-SY', { hour: '2-digit', minute: '2-digit' });
  return `طُبعت في ${date} الساعة ${time} — كافيلو برو`;
}

const cellClass = 'border border-slate-300 px-2 py-1 align-top';

export function PrintableBoard() {
  const appointments = useAppStore((s) => s.appointments);
  const barbers = useAppStore((s) => s.barbers);
  const customers = useAppStore((s) => s.customers);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const salonName = useAppStore((s) => s.salonName);
  const currentUser = useAppStore((s) => s.currentUser);

  const columns = printableColumns(barbers, appointments);
  const counts = dayCounts(appointments);
  return (
    <div className="board-print-area bg-white p-4 text-slate-900" data-testid="printable-board">
      <div className="mb-3 text-center">
        <h2 className="text-lg font-bold">{salonName} — اللوحة الزمنية للمواعيد</h2>
        <div className="text-sm">{formatLongDate(selectedDate)}</div>
        <div className="text-xs text-slate-600">{printedAt(new Date())}</div>
      </div>
      <table className="w-full border-collapse text-xs">
        <thead>
          <tr className="bg-slate-100">
            <th className={cellClass}>الساعة</th>
            {columns.map((column) => (
              <th key={column.barber === null ? '' : String(column.barber.id)} className={cellClass}>
                {column.barber === null ? 'غير مسند' : textOf(column.barber.name)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {printableHours(barbers, appointments).map((hour) => (
            <tr key={hour} className="break-inside-avoid">
              <td dir="ltr" className={`${cellClass} text-center font-bold`}>{minutesToTime(hour)}</td>
              {columns.map((column) => (
                <td key={column.barber === null ? '' : String(column.barber.id)} className={cellClass}>
                  {hourCell(column, hour).map((appointment) => {
                    const status = statusOf(appointment);
                    return (
                      <div key={String(appointment.id)}>
                        <span dir="ltr">{textOf(appointment.start_time)}</span>{' '}
                        {nameOf(customers, appointment.customer_id) ?? 'زبون'}{' '}
                        ({boardPrintStatusIcons[status]} {appointmentStatusLabels[status]})
                      </div>
                    );
                  })}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      <div className="mt-3 flex flex-wrap gap-6 text-sm">
        <span>المواعيد: {counts.total}</span>
        <span>المكتملة: {counts.completed}</span>
        <span>الملغاة: {counts.cancelled}</span>
        {hasFinanceAccess(currentUser) && <span>المقبوض فعلياً: {formatMoney(counts.received)}</span>}
      </div>
    </div>
  );
}
