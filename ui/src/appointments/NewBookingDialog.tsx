/*
 * Booking a customer onto a day and time with one or more services. The
 * store prices the lines (a package's split is sent with them) and refuses a
 * slot the main barber already holds; the working-hours warning is advice
 * only.
 */
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { CustomerForm } from '../customers/CustomerForm.tsx';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { TimePicker } from '../shell/kit/TimePicker.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { unreadableDateText, useReadableDates } from '../shell/kit/useReadableDates.ts';
import { formatLongDate, todayLocalDate } from '../store/dates.ts';
import { useAppStore } from '../store/index.ts';
import { formatDuration } from '../store/time.ts';
import { bookingSourceLabels, type BookingSource, walkInCustomerId } from '../store/vocabulary.ts';
import { hasFinanceAccess } from '../users/roles.ts';
import { BarberField, CustomerPicker, ExpectedTotal, LineBarbers, PackageSelect, ServiceChooser, SummaryBox, SummaryLine } from './BookingParts.tsx';
import { bookingConflictText, bookingFigures, bookingHoursWarning, openDebtOf, splitPackagePrice } from './bookingRules.ts';
import { creditAmount, loadFailureText, useCustomerCredit } from './useCustomerCredit.ts';
import { useServiceLines } from './useServiceLines.ts';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, errorLineClass, fieldClass, labelClass, NotesField } from '../shell/kit/fields.tsx';
import { failureText } from '../shell/kit/errorText.ts';

export interface NewBookingDialogProps {
  readonly onClose: () => void;
}

const sources = Object.keys(bookingSourceLabels) as BookingSource[];

export function NewBookingDialog({ onClose }: NewBookingDialogProps) {
  const services = useAppStore((s) => s.services);
  const debts = useAppStore((s) => s.openDebts);
  const workingHours = useAppStore((s) => s.workingHours);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const currentUser = useAppStore((s) => s.currentUser);
  const addAppointment = useAppStore((s) => s.addAppointment);

  const [customerId, setCustomerId] = useState<string | null>(walkInCustomerId);
  const [addingCustomer, setAddingCustomer] = useState(false);
  const [barberId, setBarberId] = useState<string | null>(null);
  const [date, setDate] = useState(selectedDate);
  const [time, setTime] = useState('10:00');
  const [source, setSource] = useState<BookingSource>('walk_in');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const dates = useReadableDates();
  const service = useServiceLines();
  const credit = useCustomerCredit(customerId, null);

  if (addingCustomer) return <CustomerForm customer={null} onClose={() => setAddingCustomer(false)} />;

  const figures = bookingFigures(service.lines, services, barberId, service.chosenPackage);
  const hoursWarning = bookingHoursWarning(workingHours, date, time, figures.duration);
  const carried = creditAmount(credit);
  const openDebt = customerId !== null && carried <= 0 && hasFinanceAccess(currentUser) ? openDebtOf(debts, customerId) : 0;

  const confirm = () => {
    if (customerId === null) return setError('اختر زبوناً');
    if (service.lines.length === 0) return setError('اختر خدمة واحدة على الأقل');
    if (!dates.allReadable) return setError(unreadableDateText);
    const trimmedNotes = notes.trim();
    const request = {
      customer_id: customerId,
      barber_id: barberId,
      date,
      start_time: time,
      duration_minutes: figures.duration,
      source,
      ...(trimmedNotes === '' ? {} : { notes: trimmedNotes }),
      services: splitPackagePrice(service.lines, services, service.chosenPackage),
    };
    void run(async () => {
      setError('');
      try {
        if ((await addAppointment(request)) === null) return setError(bookingConflictText);
      } catch (failure) {
        return setError(failureText('تعذّر حفظ الحجز لخطأ غير متوقع: ', failure));
      }
      // Closed before the window draws the new booking: drawn with the dialog still over it, the day would be painted twice.
      flushSync(onClose);
    });
  };

  return (
    <Modal title="حجز جديد" onClose={onClose} wide>
      <div className="space-y-4" data-testid="new-booking">
        <div>
          <div className={labelClass}>الزبون *</div>
          <CustomerPicker chosenId={customerId} onChoose={setCustomerId}>
            <button type="button" className="text-sm font-bold text-blue-700 hover:underline" onClick={() => setAddingCustomer(true)}>
              + زبون جديد
            </button>
          </CustomerPicker>
        </div>

        {customerId !== null && (
          <>
            {credit.kind === 'failed' && <p className={errorLineClass}>{loadFailureText(credit.error)}</p>}
            {carried > 0 && (
              <p className="rounded-lg bg-emerald-50 px-3 py-2 text-sm text-emerald-800">
                🏦 لهذا الزبون رصيد دائن (أمانة عند الصالون) <b>{formatMoney(carried)}</b>
              </p>
            )}
            {openDebt > 0 && (
              <p className="rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">
                📌 على هذا الزبون دين قائم <b>{formatMoney(openDebt)}</b>
              </p>
            )}

            <div className="grid grid-cols-2 gap-3">
              <BarberField id="booking-barber" label="الحلاق" emptyLabel="أي حلاق متاح" value={barberId} onChange={setBarberId} />
              <div>
                <span className={labelClass}>التاريخ</span>
                <DateInput value={date} onChange={setDate} className={fieldClass} hint={false} onReadable={dates.reportFor('date')} />
                {date > todayLocalDate() && <p className="mt-1 text-xs font-bold text-blue-700">حجز مسبق ليوم قادم ✓</p>}
              </div>
              <div>
                <span className={labelClass}>الوقت</span>
                <TimePicker value={time} onChange={setTime} hint={false} fill />
              </div>
              <div>
                <label htmlFor="booking-source" className={labelClass}>المصدر</label>
                <select id="booking-source" className={fieldClass} value={source}
                        onChange={(event) => setSource(event.target.value as BookingSource)}>
                  {sources.map((key) => (
                    <option key={key} value={key}>{bookingSourceLabels[key]}</option>
                  ))}
                </select>
              </div>
            </div>

            {hoursWarning !== null && <p className="rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800">{hoursWarning}</p>}

            <PackageSelect packageId={service.packageId} onChoose={service.choosePackage} />
            <ServiceChooser heading="الخدمات * " chosenPackage={service.chosenPackage} lines={service.lines} onToggle={service.toggle} />
            <LineBarbers lines={service.lines} mainBarberId={barberId} onChange={service.setLines} />

            {service.lines.length > 0 && (
              <SummaryBox testId="booking-summary">
                <SummaryLine label="تاريخ الحجز:">{formatLongDate(date)}</SummaryLine>
                <SummaryLine label="المدة المتوقعة:">{formatDuration(figures.duration)}</SummaryLine>
                {figures.barbersAssigned > 1 && (
                  <SummaryLine label="عدد الحلاقين المسندين:">{figures.barbersAssigned} حلاقين</SummaryLine>
                )}
                <SummaryLine label="الإجمالي المتوقع:">
                  <ExpectedTotal listTotal={figures.listTotal} expectedTotal={figures.expectedTotal} packaged={service.chosenPackage !== null} />
                </SummaryLine>
              </SummaryBox>
            )}

            <NotesField id="booking-notes" placeholder="اختياري" value={notes} onChange={setNotes} />
          </>
        )}

        <ErrorLine text={error} />
        <DialogButtons confirmLabel="تأكيد الحجز" confirmDisabled={busy} onConfirm={confirm} onCancel={onClose} />
      </div>
    </Modal>
  );
}

