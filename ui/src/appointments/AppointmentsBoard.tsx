/*
 * The selected day as a timeline: a column for visits without a barber and
 * one per active barber, hours running down, each visit a block placed by its
 * start and sized by its duration. A click on an active block checks it out;
 * the owner's click on a completed block corrects its checkout. The board is
 * drawn again when the day changes, not when a dialog of the page opens.
 */
import { memo } from 'react';
import { formatMoney } from '../shell/formatMoney.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { minutesToTime } from '../store/time.ts';
import { appointmentStatusLabels, type AppointmentStatus } from '../store/vocabulary.ts';
import { workingHoursFor } from '../store/workingHours.ts';
import { hasFinanceAccess } from '../users/roles.ts';
import { isActiveStatus, statusOf } from './appointmentRules.ts';
import {
  blockGeometry,
  boardAppointments,
  boardColumns,
  boardHeight,
  boardOffset,
  boardSpan,
  boardStatusColors,
  type BoardSpan,
  hourMarks,
  nowLineOffset,
  paidOfRow,
} from './boardLayout.ts';

export interface AppointmentsBoardProps {
  readonly onCheckout: (appointment: Row) => void;
  readonly onCorrect: (appointment: Row) => void;
}

/** A block this tall has room for a third line. */
const amountLineMinHeight = 52;
const legendStatuses: readonly AppointmentStatus[] = ['booked', 'confirmed', 'arrived', 'in_progress', 'completed'];

/** Hour labels sit centred on their line, the first and last inside the timeline. */
const markShift = (minute: number, span: BoardSpan): string =>
  minute === span.start ? '' : minute === span.end ? '-translate-y-full' : '-translate-y-1/2';

function ClosedHours({ span }: { span: BoardSpan }) {
  const band = 'pointer-events-none absolute inset-x-0 bg-slate-400/25';
  if (span.closed) return <div className={`${band} inset-y-0`} data-testid="closed-band" />;
  return (
    <>
      {span.open > span.start && (
        <div className={`${band} top-0`} style={{ height: boardOffset(span.open, span) }} data-testid="closed-band" />
      )}
      {span.close < span.end && (
        <div className={`${band} bottom-0`} style={{ top: boardOffset(span.close, span) }} data-testid="closed-band" />
      )}
    </>
  );
}

export const AppointmentsBoard = memo(function AppointmentsBoard({ onCheckout, onCorrect }: AppointmentsBoardProps) {
  const appointments = useAppStore((s) => s.appointments);
  const barbers = useAppStore((s) => s.barbers);
  const customers = useAppStore((s) => s.customers);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const showWalkInOnBoard = useAppStore((s) => s.showWalkInOnBoard);
  const workingHours = useAppStore((s) => s.workingHours);
  const currentUser = useAppStore((s) => s.currentUser);

  const shown = boardAppointments(appointments, showWalkInOnBoard);
  const span = boardSpan(workingHoursFor(workingHours, selectedDate), barbers, shown);
  const height = boardHeight(span);
  const now = new Date();
  const nowLine = nowLineOffset(selectedDate, todayLocalDate(), now.getHours() * 60 + now.getMinutes(), span);
  const marks = hourMarks(span.start, span.end);
  const finance = hasFinanceAccess(currentUser);
  const owner = currentUser?.role === 'owner';

  const clickOf = (appointment: Row): (() => void) | undefined => {
    if (isActiveStatus(appointment.status)) return () => onCheckout(appointment);
    if (appointment.status === 'completed' && owner) return () => onCorrect(appointment);
    return undefined;
  };

  const block = (appointment: Row) => {
    const status = statusOf(appointment);
    const { top, height: blockHeight } = blockGeometry(appointment, span);
    const walkIn = Boolean(appointment.is_walk_in);
    const customer = nameOf(customers, appointment.customer_id) ?? 'زبون';
    const start = textOf(appointment.start_time);
    const click = clickOf(appointment);
    return (
      <div
        key={String(appointment.id)}
        data-testid="board-block"
        data-appointment={String(appointment.id)}
        role={click === undefined ? undefined : 'button'}
        title={`${walkIn ? '⚡ مباشر · ' : ''}${customer} · ${start} · ${appointmentStatusLabels[status]}`}
        onClick={click}
        className={`absolute inset-x-1 overflow-hidden rounded-md border px-1.5 py-px text-[11px] leading-[11px] ${boardStatusColors[status]} ${
          click === undefined ? '' : 'cursor-pointer hover:ring-2 hover:ring-blue-400'
        }`}
        style={{ top, height: blockHeight }}
      >
        <div className="truncate font-bold">
          {walkIn && '⚡ '}
          {customer}
        </div>
        <div dir="ltr" className="text-right">{start}</div>
        {finance && blockHeight >= amountLineMinHeight && <div>{formatMoney(paidOfRow(appointment))}</div>}
      </div>
    );
  };

  const columns = boardColumns(barbers, shown);
  return (
    <div data-testid="appointments-board">
      {span.closed && (
        <div className="mb-3 rounded-lg border border-slate-300 bg-slate-100 px-4 py-2 text-sm text-slate-700" data-testid="closed-day-banner">
          {'🔒 الصالون مغلق في هذا اليوم بحسب أوقات الدوام' +
            (shown.length > 0 ? ' — المواعيد الظاهرة أدناه خارجه، وتُعرض كي لا يُخفى أي حجز.' : ' — لا مواعيد في هذا اليوم.')}
        </div>
      )}
      <div className="overflow-x-auto rounded-xl border border-slate-200 bg-white">
        <div dir="ltr" className="flex min-w-max w-full">
          <div className="w-14 shrink-0 border-r border-slate-200">
            <div className="h-12 border-b border-slate-200" />
            <div className="relative" style={{ height }}>
              {marks.map((minute) => (
                <div key={minute} dir="ltr" className={`absolute right-1 text-[10px] leading-none text-slate-500 ${markShift(minute, span)}`}
                     style={{ top: boardOffset(minute, span) }}>
                  {minutesToTime(minute)}
                </div>
              ))}
            </div>
          </div>
          {columns.map((column) => (
            <div key={column.barber === null ? '' : String(column.barber.id)} data-testid="board-column"
                 data-barber={column.barber === null ? '' : String(column.barber.id)}
                 className={`min-w-40 flex-1 border-r border-slate-200 ${column.barber === null ? 'bg-amber-50/60' : ''}`}>
              <div dir="rtl" className="flex h-12 flex-col justify-center border-b border-slate-200 px-2 text-center">
                {column.barber === null ? (
                  <>
                    <div className="truncate text-sm font-bold text-amber-800">⚠️ غير مسند</div>
                    <div className="truncate text-xs text-amber-700">بانتظار التوزيع</div>
                  </>
                ) : (
                  <>
                    <div className="truncate text-sm font-bold text-slate-800">{textOf(column.barber.name)}</div>
                    <div className="truncate text-xs text-slate-500">{textOf(column.barber.specialty) || 'حلاق'}</div>
                  </>
                )}
              </div>
              <div dir="rtl" className="relative" style={{ height }} data-testid="board-timeline">
                {marks.map((minute) => (
                  <div key={minute} className="pointer-events-none absolute inset-x-0 border-t border-slate-100"
                       style={{ top: boardOffset(minute, span) }} />
                ))}
                <ClosedHours span={span} />
                {nowLine !== null && (
                  <div className="pointer-events-none absolute inset-x-0 z-10 border-t-2 border-red-500" style={{ top: nowLine }}
                       data-testid="now-line" />
                )}
                {column.appointments.map(block)}
              </div>
            </div>
          ))}
        </div>
      </div>
      <div className="mt-3 flex flex-wrap items-center gap-4 text-xs text-slate-600">
        {legendStatuses.map((status) => (
          <span key={status} className="flex items-center gap-1">
            <span className={`inline-block h-3 w-3 rounded-sm border ${boardStatusColors[status]}`} />
            {appointmentStatusLabels[status]}
          </span>
        ))}
        <span>انقر على موعد نشط لإنهائه وقبضه، أو على موعد مكتمل لتصحيح قبضه · للتعديل والحذف استخدم عرض القائمة</span>
      </div>
    </div>
  );
});
