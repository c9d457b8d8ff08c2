/*
 * Changing an appointment that is not completed: customer, barber, day,
 * time, status, services and notes. The store re-prices the services at
 * their list prices and checks the main barber's time again when the slot
 * moved; completing goes through the checkout, never through here.
 */
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { TimePicker } from '../shell/kit/TimePicker.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { formatDuration } from '../store/time.ts';
import { appointmentStatuses, appointmentStatusLabels, type AppointmentStatus } from '../store/vocabulary.ts';
import { rowsOfVisit } from '../store/visitRows.ts';
import { BarberField, LineBarbers, ServiceChooser, SummaryBox, SummaryLine } from './BookingParts.tsx';
import { bookingFigures, editConflictText, moveLinesToMainBarber, toggleLine, type ChosenLine } from './bookingRules.ts';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, fieldClass, labelClass, NotesField } from '../shell/kit/fields.tsx';
import { failureText } from '../shell/kit/errorText.ts';

export interface EditAppointmentDialogProps {
  readonly appointment: Row;
  readonly onClose: () => void;
}

const editableStatuses = appointmentStatuses.filter((status) => status !== 'completed');

const isArchived = (row: Row): boolean => row.is_archived === true || row.is_archived === 1;

function storedLines(dayServiceLines: readonly Row[], appointmentId: unknown): ChosenLine[] {
  return rowsOfVisit(dayServiceLines, appointmentId).map((row) => {
      const barberId = textOf(row.barber_id);
      return barberId === '' ? { service_id: textOf(row.service_id) } : { service_id: textOf(row.service_id), barber_id: barberId };
    });
}

export function EditAppointmentDialog({ appointment, onClose }: EditAppointmentDialogProps) {
  const customers = useAppStore((s) => s.customers);
  const barbers = useAppStore((s) => s.barbers);
  const services = useAppStore((s) => s.services);
  const updateAppointment = useAppStore((s) => s.updateAppointment);
  const updateAppointmentStatus = useAppStore((s) => s.updateAppointmentStatus);
  const [customerId, setCustomerId] = useState(textOf(appointment.customer_id));
  const [barberId, setBarberId] = useState<string | null>(textOf(appointment.barber_id) || null);
  const [date, setDate] = useState(textOf(appointment.date));
  const [time, setTime] = useState(textOf(appointment.start_time));
  const [status, setStatus] = useState(textOf(appointment.status));
  const [notes, setNotes] = useState(textOf(appointment.notes));
  const [lines, setLines] = useState<readonly ChosenLine[]>(() =>
    storedLines(useAppStore.getState().dayServiceLines, appointment.id),
  );
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const dates = useReadableDates();
  const figures = bookingFigures(lines, services, barberId, null);
  const offeredCustomers = customers.filter((row) => !isArchived(row) || row.id === appointment.customer_id);

  const changeBarber = (next: string | null) => {
    setLines((current) => moveLinesToMainBarber(current, barberId, next));
    setBarberId(next);
  };

  const save = () => {
    if (lines.length === 0) return setError('اختر خدمة واحدة على الأقل');
    if (!dates.allReadable) return setError(unreadableDateText);
    const id = String(appointment.id);
    const changes = {
      customer_id: customerId,
      barber_id: barberId,
      date,
      start_time: time,
      duration_minutes: figures.duration,
      notes,
      services: lines.map((line) => ({ service_id: line.service_id, barber_id: line.barber_id })),
    };
    void run(async () => {
      setError('');
      try {
        const answer = await updateAppointment(id, changes);
        if (!answer.ok) {
          return setError(editConflictText(answer, time, figures.duration, barberId === null ? undefined : nameOf(barbers, barberId)));
        }
        if (status !== appointment.status) await updateAppointmentStatus(id, status as AppointmentStatus);
      } catch (failure) {
        return setError(failureText('تعذّر حفظ التعديلات لخطأ غير متوقع: ', failure));
      }
      // Closed before the window draws the changed visit: drawn with the dialog still over it, the day would be painted twice.
      flushSync(onClose);
    });
  };

  return (
    <Modal title="تعديل الموعد" onClose={onClose} wide>
      <div className="space-y-4" data-testid="edit-appointment">
        <div>
          <label htmlFor="edit-customer" className={labelClass}>الزبون</label>
          <select id="edit-customer" className={fieldClass} value={customerId} onChange={(event) => setCustomerId(event.target.value)}>
            {offeredCustomers.map((row) => (
              <option key={String(row.id)} value={String(row.id)}>
                {textOf(row.name)}
                {isArchived(row) ? ' (مؤرشف)' : ''}
              </option>
            ))}
          </select>
        </div>
        <div className="grid grid-cols-3 gap-3">
          <BarberField id="edit-barber" label="الحلاق" emptyLabel="أي حلاق متاح" value={barberId} onChange={changeBarber} />
          <div>
            <span className={labelClass}>التاريخ</span>
            <DateInput value={date} onChange={setDate} className={fieldClass} onReadable={dates.reportFor('date')} />
          </div>
          <div>
            <span className={labelClass}>الوقت</span>
            <TimePicker value={time} onChange={setTime} hint={false} fill />
          </div>
        </div>
        <div>
          <label htmlFor="edit-status" className={labelClass}>حالة الموعد</label>
          <select id="edit-status" className={fieldClass} value={status} onChange={(event) => setStatus(event.target.value)}>
            {editableStatuses.map((key) => (
              <option key={key} value={key}>{appointmentStatusLabels[key]}</option>
            ))}
          </select>
          <p className="mt-1 text-xs text-slate-500">
            يمكن تصحيح الحالة هنا (مثلاً إعادة فتح موعد ملغى، أو تحويل "لم يحضر" إلى "حضر"). أما ضبط الحالة "مكتمل" فيتم عبر زر "إنهاء وقبض".
          </p>
        </div>
        <ServiceChooser heading="الخدمات" chosenPackage={null} lines={lines}
                        onToggle={(serviceId) => setLines((current) => toggleLine(current, serviceId))} />
        <LineBarbers lines={lines} mainBarberId={barberId} onChange={setLines} />
        <SummaryBox testId="edit-summary">
          <SummaryLine label="المدة المتوقعة:">{formatDuration(figures.duration)}</SummaryLine>
          {figures.barbersAssigned > 1 && <SummaryLine label="عدد الحلاقين المسندين:">{figures.barbersAssigned} حلاقين</SummaryLine>}
          <SummaryLine label="الإجمالي المتوقع:">{formatMoney(figures.listTotal)}</SummaryLine>
        </SummaryBox>
        <NotesField id="edit-notes" value={notes} onChange={setNotes} />
        <ErrorLine text={error} />
        <DialogButtons confirmLabel="حفظ التعديلات" confirmDisabled={busy} onConfirm={save} onCancel={onClose} />
      </div>
    </Modal>
  );
}
