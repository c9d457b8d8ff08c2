/*
 * A service a customer without an appointment has just received: recorded
 * now, today, and handed straight on to the checkout. Every line goes to the
 * barber chosen when it is sent, so choosing the barber last still counts.
 */
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { formatDuration } from '../store/time.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { BarberField, CustomerPicker, ExpectedTotal, PackageSelect, ServiceChooser, SummaryBox, SummaryLine } from './BookingParts.tsx';
import { bookingFigures, linesForBarber, splitPackagePrice } from './bookingRules.ts';
import { useServiceLines } from './useServiceLines.ts';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, fieldClass, labelClass, NotesField } from '../shell/kit/fields.tsx';
import { failureText } from '../shell/kit/errorText.ts';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';

export interface QuickServiceDialogProps {
  readonly onClose: () => void;
  readonly onCreated: (appointment: Row) => void;
}

export function QuickServiceDialog({ onClose, onCreated }: QuickServiceDialogProps) {
  const services = useAppStore((s) => s.services);
  const addQuickService = useAppStore((s) => s.addQuickService);
  const [customerId, setCustomerId] = useState<string | null>(walkInCustomerId);
  const [barberId, setBarberId] = useState<string | null>(null);
  const [notes, setNotes] = useState('');
  const [error, setError] = useState('');
  const [busy, run] = useBusyAction();
  const service = useServiceLines();
  const figures = bookingFigures(service.lines, services, barberId, service.chosenPackage);

  const send = () => {
    if (service.lines.length === 0) return setError('اختر خدمة واحدة على الأقل');
    const trimmedNotes = notes.trim();
    const request = {
      customer_id: customerId ?? walkInCustomerId,
      barber_id: barberId,
      ...(trimmedNotes === '' ? {} : { notes: trimmedNotes }),
      services: splitPackagePrice(linesForBarber(service.lines, barberId), services, service.chosenPackage),
    };
    void run(async () => {
      setError('');
      let created: Row;
      try {
        created = await addQuickService(request);
      } catch (failure) {
        return setError(failureText('تعذّر تسجيل الخدمة لخطأ غير متوقع: ', failure));
      }
      // Handed on before the window draws the new visit, so that the day is not painted under this dialog first.
      flushSync(() => onCreated(created));
    });
  };

  return (
    <Modal title="⚡ خدمة سريعة — زبون مباشر" onClose={() => {
      if (!busy) onClose();
    }} wide>
      <div className="space-y-4" data-testid="quick-service">
        <p className="rounded-lg bg-amber-50 px-3 py-2 text-sm leading-relaxed text-amber-900">
          لزبون جاء بلا موعد ونُفّذت خدمته الآن: سجّل الزبون والحلاق والخدمات، وستنتقل مباشرة إلى نافذة القبض نفسها المستعملة
          للمواعيد — فيدخل المبلغ صندوق اليومية وتُحسب عمولة الحلاق كالمعتاد، وتُميَّز العملية بشارة «مباشر».
        </p>
        <div>
          <div className={labelClass}>الزبون</div>
          <CustomerPicker chosenId={customerId} onChoose={setCustomerId}>
            <QuickCustomerForm onCreated={setCustomerId} />
          </CustomerPicker>
        </div>
        <div className="space-y-1">
          <BarberField id="quick-barber" label="الحلاق المنفّذ" emptyLabel="بدون حلاق (يُرحَّل المبلغ للصندوق دون عمولة)" value={barberId} onChange={setBarberId} />
          <Hint>اختر من نفّذ الخدمة فعلياً لتُحسب عمولته أو أجره في كشفه — يمكن أيضاً الإسناد لاحقاً قبل القبض.</Hint>
        </div>
        <PackageSelect packageId={service.packageId} onChoose={service.choosePackage} />
        <ServiceChooser heading="الخدمات المنفذة * " chosenPackage={service.chosenPackage} lines={service.lines} onToggle={service.toggle} />
        {service.lines.length > 0 && (
          <SummaryBox testId="quick-summary">
            <SummaryLine label="وقت التسجيل:">الآن — اليوم الحالي</SummaryLine>
            <SummaryLine label="المدة الكلية:">{formatDuration(figures.duration)}</SummaryLine>
            <SummaryLine label="الإجمالي:">
              <ExpectedTotal listTotal={figures.listTotal} expectedTotal={figures.expectedTotal} packaged={service.chosenPackage !== null} />
            </SummaryLine>
          </SummaryBox>
        )}
        <NotesField id="quick-notes" placeholder="اختياري" value={notes} onChange={setNotes} />
        <ErrorLine text={error} />
        <DialogButtons confirmLabel={busy ? 'جارٍ التسجيل...' : '⚡ تسجيل والمتابعة إلى القبض'} confirmDisabled={busy || service.lines.length === 0}
                       onConfirm={send} onCancel={onClose} cancelDisabled={busy} />
      </div>
    </Modal>
  );
}

/** A registered customer made from a name and a phone, chosen at once. */
function QuickCustomerForm({ onCreated }: { readonly onCreated: (customerId: string) => void }) {
  const addCustomer = useAppStore((s) => s.addCustomer);
  const [open, setOpen] = useState(false);
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [error, setError] = useState('');
  const [saving, run] = useBusyAction();

  const reset = () => {
    setOpen(false);
    setName('');
    setPhone('');
    setError('');
  };

  const save = () => {
    const trimmedName = name.trim();
    const trimmedPhone = phone.trim();
    if (trimmedName === '') return setError('أدخل اسم الزبون الجديد أو ألغِ الإنشاء');
    void run(async () => {
      try {
        const row = await addCustomer({ name: trimmedName, ...(trimmedPhone === '' ? {} : { phone: trimmedPhone }) });
        reset();
        onCreated(String(row.id));
      } catch (failure) {
        setError(failureText('تعذّر إنشاء الزبون لخطأ غير متوقع: ', failure));
      }
    });
  };

  if (!open) {
    return (
      <button type="button" className="text-sm font-bold text-blue-700 hover:underline" onClick={() => setOpen(true)}>
        + زبون جديد سريع (اسم وهاتف)
      </button>
    );
  }
  return (
    <div className="space-y-2 rounded-lg border border-blue-200 bg-blue-50 p-3" data-testid="quick-customer-form">
      <div className="grid grid-cols-2 gap-2">
        <input className={fieldClass} placeholder="اسم الزبون *" value={name} onChange={(event) => setName(event.target.value)} />
        <input className={fieldClass} dir="ltr" placeholder="الهاتف (اختياري)" value={phone} onChange={(event) => setPhone(event.target.value)} />
      </div>
      <ErrorLine text={error} />
      <div className="flex gap-2">
        <button type="button" className={primaryButton} disabled={saving} onClick={save}>احفظ واختر الزبون</button>
        <button type="button" className={secondaryButton} disabled={saving} onClick={reset}>إلغاء</button>
      </div>
      <Hint>يُنشأ الزبون في قائمة الزبائن الدائمة فتتراكم زياراته ومبالغه وكشوفه عبر الأيام.</Hint>
    </div>
  );
}
