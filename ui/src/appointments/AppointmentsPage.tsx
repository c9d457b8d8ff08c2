/*
 * The front desk's page for the selected day: the appointments as cards or
 * as the day board, the list's filters, and every dialog of a visit's life
 * from booking to checkout, correction and undo. Work happens in the store's
 * actions; the page only decides which dialog is open on which visit.
 */
import { memo, useCallback, useEffect, useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
import { HelpButton } from '../shell/HelpButton.tsx';
import { dialogLayer } from '../shell/kit/Modal.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { useNavFocus } from '../shell/useNavFocus.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { isDayClosed } from '../store/correctionActions.ts';
import { todayLocalDate } from '../store/dates.ts';
import { useAppStore } from '../store/index.ts';
import { findById } from '../store/rowReaders.ts';
import { type AppointmentStatus, appointmentStatusLabels } from '../store/vocabulary.ts';
import { AppointmentCard, type AppointmentCardActions } from './AppointmentCard.tsx';
import { BulkCloseDialog, DeleteAppointmentDialog, UndoCompletionDialog } from './AppointmentDialogs.tsx';
import {
  autoAssignNotice,
  dayNotice,
  emptyListText,
  type KindFilter,
  passesKind,
  statusCounts,
} from './appointmentRules.ts';
import { AppointmentsBoard } from './AppointmentsBoard.tsx';
import { CheckoutDialog } from './CheckoutDialog.tsx';
import { EditAppointmentDialog } from './EditAppointmentDialog.tsx';
import { NewBookingDialog } from './NewBookingDialog.tsx';
import { PrintableBoard } from './PrintableBoard.tsx';
import { QuickServiceDialog } from './QuickServiceDialog.tsx';
import { useAssignNotice } from './useAssignNotice.ts';
import { useBookingRequest } from './useBookingRequest.ts';
import { loadFailureText } from './useCustomerCredit.ts';
import { useDayRead } from './useDayRead.ts';

type VisitDialog = 'checkout' | 'correct' | 'edit' | 'undo' | 'delete';

type OpenDialog = { readonly kind: VisitDialog; readonly appointment: Row } | { readonly kind: 'quick' | 'bulk' } | null;

const title = 'مواعيد الزبائن';

const chipClass = (on: boolean): string =>
  `rounded-full border px-3 py-1 text-xs font-bold ${on ? 'border-blue-600 bg-blue-600 text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'}`;

const controlClass = 'rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-slate-50';

function Chip({ on, onClick, children }: { on: boolean; onClick: () => void; children: string }) {
  return (
    <button type="button" className={chipClass(on)} aria-pressed={on} onClick={onClick}>
      {children}
    </button>
  );
}

/** The cards of the list: passed over whole while only a dialog of the page opens or closes. */
const DayCards = memo(function DayCards({ visits, actions }: { visits: readonly Row[]; actions: AppointmentCardActions }) {
  return visits.map((appointment) => <AppointmentCard key={String(appointment.id)} appointment={appointment} actions={actions} />);
});

export function AppointmentsPage() {
  const appointments = useAppStore((s) => s.appointments);
  const barbers = useAppStore((s) => s.barbers);
  const dailyClosings = useAppStore((s) => s.dailyClosings);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const salonName = useAppStore((s) => s.salonName);
  const updateAppointmentStatus = useAppStore((s) => s.updateAppointmentStatus);
  const assignBarber = useAppStore((s) => s.assignBarber);
  const autoAssignBarber = useAppStore((s) => s.autoAssignBarber);

  const [view, setView] = useState<'list' | 'board'>('list');
  const [kind, setKind] = useState<KindFilter>('all');
  const [statusFilter, setStatusFilter] = useState<AppointmentStatus | null>(null);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [bookingOpen, setBookingOpen] = useBookingRequest();
  const [printing, setPrinting] = useState(false);
  const [notice, showNotice, dismissNotice] = useAssignNotice();
  const loadError = useDayRead();

  useNavFocus('appointments', (focus) => {
    setView(focus.view);
    setStatusFilter(focus.statusFilter ?? null);
    const edited = focus.editAppointmentId === undefined ? undefined : findById(useAppStore.getState().appointments, focus.editAppointmentId);
    if (edited !== undefined) setDialog({ kind: 'edit', appointment: edited });
  });

  useEffect(() => {
    if (!printing) return;
    try {
      printWithTitle({ title: `${salonName} — لوحة المواعيد ${selectedDate}`, isolationClass: 'printing-board' });
    } finally {
      setPrinting(false);
    }
  }, [printing, salonName, selectedDate]);

  const today = todayLocalDate();
  const close = () => setDialog(null);

  const autoAssign = useCallback(async (appointment: Row) => {
    try {
      const barberId = await autoAssignBarber(String(appointment.id));
      showNotice(autoAssignNotice({ barberId }, appointment, barbers));
    } catch (error) {
      showNotice(autoAssignNotice({ error }, appointment, barbers));
    }
  }, [autoAssignBarber, barbers, showNotice]);

  // The same object from one drawing to the next, so that only the cards whose visit changed are drawn again.
  const cardActions = useMemo((): AppointmentCardActions => {
    const open = (kind: VisitDialog) => (appointment: Row) => setDialog({ kind, appointment });
    return {
      onStatusChange: (appointment, status) => void updateAppointmentStatus(String(appointment.id), status),
      onCheckout: open('checkout'),
      onAssign: (appointment, barberId) => void assignBarber(String(appointment.id), barberId),
      onAutoAssign: (appointment) => void autoAssign(appointment),
      onEdit: open('edit'),
      onCorrect: open('correct'),
      onUndo: open('undo'),
      onDelete: open('delete'),
    };
  }, [updateAppointmentStatus, assignBarber, autoAssign]);

  const served = appointments.filter((row) => row.status === 'arrived' || row.status === 'in_progress').length;
  const walkIns = appointments.filter((row) => Boolean(row.is_walk_in)).length;
  const ofKind = useMemo(() => appointments.filter((row) => passesKind(row, kind)), [appointments, kind]);
  const listed = useMemo(() => ofKind.filter((row) => statusFilter === null || row.status === statusFilter), [ofKind, statusFilter]);
  const notes = dayNotice(selectedDate, today, isDayClosed(dailyClosings, selectedDate));

  const list = (
    <div className="space-y-3" data-testid="appointments-list">
      {walkIns > 0 && (
        <div className="flex flex-wrap gap-2" data-testid="kind-chips">
          <Chip on={kind === 'all'} onClick={() => setKind('all')}>الكل</Chip>
          <Chip on={kind === 'booked'} onClick={() => setKind('booked')}>{`📅 حجز مسبق (${appointments.length - walkIns})`}</Chip>
          <Chip on={kind === 'direct'} onClick={() => setKind('direct')}>{`⚡ مباشر (${walkIns})`}</Chip>
        </div>
      )}
      <div className="flex flex-wrap gap-2" data-testid="status-chips">
        <Chip on={statusFilter === null} onClick={() => setStatusFilter(null)}>الكل</Chip>
        {statusCounts(ofKind).map(({ status, count }) => (
          <Chip key={status} on={statusFilter === status} onClick={() => setStatusFilter(status)}>
            {`${appointmentStatusLabels[status]} (${count})`}
          </Chip>
        ))}
      </div>
      {listed.length === 0 ? (
        <div className="rounded-xl border border-dashed border-slate-300 bg-white py-12 text-center text-slate-500" data-testid="empty-list">
          <div className="text-3xl">📅</div>
          <div>{emptyListText(statusFilter)}</div>
        </div>
      ) : (
        <DayCards visits={listed} actions={cardActions} />
      )}
    </div>
  );

  return (
    <section className="p-6" data-page="appointments">
      <div className="mb-4 flex items-center gap-2">
        <h1 className="text-2xl font-bold text-slate-800">{`${title} (${appointments.length})`}</h1>
        <HelpButton pageKey="appointments" sectionLabel={title} />
      </div>

      <div className="no-print mb-4 flex flex-wrap items-center gap-2" data-testid="appointments-controls">
        <div className="flex overflow-hidden rounded-lg border border-slate-300">
          {(['list', 'board'] as const).map((option) => (
            <button key={option} type="button" aria-pressed={view === option} onClick={() => setView(option)}
                    className={`px-3 py-1.5 text-sm font-bold ${view === option ? 'bg-slate-800 text-white' : 'bg-white text-slate-700 hover:bg-slate-50'}`}>
              {option === 'list' ? '📋 قائمة' : '🗓️ لوحة زمنية'}
            </button>
          ))}
        </div>
        {view === 'board' && (
          <button type="button" className={controlClass} onClick={() => setPrinting(true)}
                  title="طباعة جدول اليوم على شكل لوحة زمنية (ساعة × حلاق) لتعليقه أو توزيعه على الفريق">🖨️ طباعة اللوحة</button>
        )}
        <div className="ms-auto flex flex-wrap gap-2">
          {served > 0 && (
            <button type="button" className="rounded-lg bg-orange-700 px-3 py-1.5 text-sm font-bold text-white hover:bg-orange-800"
                    title="إنهاء وقبض كل المهام المفتوحة نقداً" onClick={() => setDialog({ kind: 'bulk' })}>
              {`⚡ إغلاق مهام اليوم (${served})`}
            </button>
          )}
          {selectedDate === today && (
            <button type="button" className="rounded-lg bg-amber-400 px-3 py-1.5 text-sm font-bold text-amber-950 hover:bg-amber-500"
                    title="تسجيل خدمة لزبون جاء بلا موعد والانتقال مباشرة إلى القبض" onClick={() => setDialog({ kind: 'quick' })}>
              ⚡ زبون مباشر
            </button>
          )}
          <button type="button" className="rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-bold text-white hover:bg-blue-700"
                  onClick={() => setBookingOpen(true)}>
            + حجز جديد
          </button>
        </div>
      </div>

      {notes !== null && (
        <div className="mb-4 rounded-lg border border-slate-200 bg-slate-50 px-4 py-2 text-sm text-slate-700" data-testid="day-notice">
          {notes}
        </div>
      )}

      {loadError !== null ? (
        <div className="rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700" role="alert" data-testid="load-error">
          {loadFailureText(loadError)}
        </div>
      ) : view === 'board' ? (
        <AppointmentsBoard onCheckout={cardActions.onCheckout} onCorrect={cardActions.onCorrect} />
      ) : (
        list
      )}

      {printing && <PrintableBoard />}

      {/* At the foot of the window, over the page's area, which lays out apart, as the dialogs are. */}
      {notice !== null && createPortal(
        <div className={`fixed bottom-6 left-1/2 z-[60] flex max-w-xl -translate-x-1/2 items-start gap-3 rounded-xl px-4 py-3 text-sm text-white shadow-lg ${
          notice.ok ? 'bg-green-700' : 'bg-amber-700'}`} role="status" data-testid="assign-notice">
          <span>{notice.ok ? '✅' : '⚠️'}</span>
          <span className="flex-1">{notice.text}</span>
          <button type="button" title="إغلاق الرسالة" aria-label="إغلاق الرسالة" onClick={dismissNotice}
                  className="text-lg leading-none text-white/80 hover:text-white">×</button>
        </div>,
        dialogLayer(),
      )}

      {bookingOpen && <NewBookingDialog onClose={() => setBookingOpen(false)} />}
      {dialog?.kind === 'quick' && (
        <QuickServiceDialog onClose={close} onCreated={(appointment) => setDialog({ kind: 'checkout', appointment })} />
      )}
      {dialog?.kind === 'bulk' && <BulkCloseDialog onClose={close} />}
      {dialog?.kind === 'checkout' && <CheckoutDialog appointment={dialog.appointment} onClose={close} />}
      {dialog?.kind === 'correct' && <CheckoutDialog appointment={dialog.appointment} onClose={close} correction />}
      {dialog?.kind === 'edit' && <EditAppointmentDialog appointment={dialog.appointment} onClose={close} />}
      {dialog?.kind === 'undo' && (
        <UndoCompletionDialog appointment={dialog.appointment} onClose={close}
                              onCorrect={() => setDialog({ kind: 'correct', appointment: dialog.appointment })} />
      )}
      {dialog?.kind === 'delete' && <DeleteAppointmentDialog appointment={dialog.appointment} onClose={close} />}
    </section>
  );
}
