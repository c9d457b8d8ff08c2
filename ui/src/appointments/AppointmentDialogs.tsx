/*
 * The appointments page's own dialogs: undoing a completion (owner only),
 * deleting an appointment that carries no money, and closing the day's open
 * visits in one go. Each calls one store action and says what it will do
 * before it does it.
 */
import { useState } from 'react';
import { formatMoney } from '../shell/formatMoney.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { debtHasRepayments, isDayClosed } from '../store/correctionActions.ts';
import { formatLongDate } from '../store/dates.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { bulkClosePlan, undoErrorText } from './appointmentRules.ts';
import { paidOfRow } from './boardLayout.ts';
import { useVisitDebts } from './useVisitDebts.ts';
import { ConfirmActionDialog } from '../shell/kit/ConfirmActionDialog.tsx';
import { failureText } from '../shell/kit/errorText.ts';
import { LoadFailure } from '../shell/kit/useLoaded.tsx';
import { fieldClass, labelClass } from '../shell/kit/fields.tsx';
import { secondaryButton } from '../shell/kit/buttons.ts';

function ReasonField({ label, placeholder, value, onChange }: {
  label: string;
  placeholder: string;
  value: string;
  onChange: (text: string) => void;
}) {
  return (
    <div>
      <label className={labelClass}>
        {label}
        <input className={`${fieldClass} mt-1 font-normal`} placeholder={placeholder} value={value}
               onChange={(event) => onChange(event.target.value)} />
      </label>
    </div>
  );
}

const givenReason = (reason: string): string | undefined => reason.trim() || undefined;

const customerNameOf = (customers: readonly Row[], appointment: Row): string =>
  nameOf(customers, appointment.customer_id) ?? 'غير المحدد';

export interface UndoCompletionDialogProps {
  readonly appointment: Row;
  readonly onClose: () => void;
  /** Leaves this dialog for the correction of the same visit. */
  readonly onCorrect: () => void;
}

export function UndoCompletionDialog({ appointment, onClose, onCorrect }: UndoCompletionDialogProps) {
  const customers = useAppStore((s) => s.customers);
  const dailyClosings = useAppStore((s) => s.dailyClosings);
  const undoCompletion = useAppStore((s) => s.undoCompletion);
  const [reason, setReason] = useState('');
  const id = String(appointment.id);
  const visitDebts = useVisitDebts(id);
  const repaid = visitDebts.kind === 'done' && debtHasRepayments(visitDebts.value, id);

  return (
    <ConfirmActionDialog title="↩️ التراجع عن إكمال موعد" confirmLabel="نعم، تراجع عن الإكمال" busyLabel="جارٍ التراجع..."
                         onClose={onClose} onConfirm={() => undoCompletion(id, givenReason(reason))}
                         errorText={(error) => `⚠️ ${undoErrorText(error)}`} confirmDisabled={repaid || visitDebts.kind !== 'done'} testId="undo-dialog">
      <p>
        سيتم إرجاع موعد الزبون {customerNameOf(customers, appointment)} إلى حالة قيد التنفيذ مع عكس كامل الأثر المحاسبي: حذف
        القبض المسجل ({formatMoney(paidOfRow(appointment))})، وحذف الدين غير المسدد إن وُجد، وإرجاع العمولات وإحصائيات
        الزبون. لن يُحذف الموعد نفسه — يبقى قابلاً للتعديل أو الإلغاء أو إعادة القبض.
      </p>
      {visitDebts.kind === 'failed' && <LoadFailure error={visitDebts.error} />}
      {repaid ? (
        <div className="space-y-2 rounded-lg border border-red-200 bg-red-50 p-3 text-red-800" data-testid="undo-repaid">
          <p>⛔ دين هذا الموعد سُدد جزء منه — مالٌ حقيقي دخل الصندوق وحصص الحلاقين دخلت الكشوف. التراجع الكامل غير متاح هنا لأنه سيمحو هذه السدادات.</p>
          <p>لإصلاح خطأ في القبض استخدم «تصحيح القبض» بدلاً منه: يصحّح القيم ويحافظ على السدادات الفعلية ويعيد تطبيقها تلقائياً مع إعادة احتساب حصص الحلاقين.</p>
          <button type="button" className={secondaryButton} onClick={onCorrect}>✏️ الانتقال إلى تصحيح القبض مع التسوية</button>
        </div>
      ) : (
        isDayClosed(dailyClosings, appointment.date) && (
          <p className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-amber-800">
            ⚠️ يوم هذا الموعد أُغلق سابقاً — سيُسجَّل التراجع كـ«تعديل بعد الإغلاق»، وستظهر إشارة بذلك في صفحة الإغلاق اليومي لإعادة الإغلاق بالأرقام الصحيحة إن أردت.
          </p>
        )
      )}
      <ReasonField label="سبب التراجع (اختياري)" placeholder="مثال: خطأ في المبلغ المقبوض" value={reason} onChange={setReason} />
    </ConfirmActionDialog>
  );
}

export interface DeleteAppointmentDialogProps {
  readonly appointment: Row;
  readonly onClose: () => void;
}

export function DeleteAppointmentDialog({ appointment, onClose }: DeleteAppointmentDialogProps) {
  const customers = useAppStore((s) => s.customers);
  const deleteAppointment = useAppStore((s) => s.deleteAppointment);
  const [reason, setReason] = useState('');

  return (
    <ConfirmActionDialog title="🗑️ حذف موعد" confirmLabel="نعم، احذف الموعد" busyLabel="جارٍ الحذف..." onClose={onClose}
                         onConfirm={() => deleteAppointment(String(appointment.id), givenReason(reason))}
                         errorText={(error) => failureText('تعذّر الحذف لخطأ غير متوقع: ', error)} testId="delete-dialog">
      <p>
        سيتم حذف موعد الزبون {customerNameOf(customers, appointment)} ليوم {formatLongDate(textOf(appointment.date))} الساعة{' '}
        <span dir="ltr">{textOf(appointment.start_time)}</span> نهائياً. هذا الموعد غير مكتمل ولا يحمل أي قيود مالية، فالحذف لا
        يؤثر على الصندوق أو العمولات.
      </p>
      <p className="text-slate-500">
        💡 إن أردت إبقاء أثر للموعد بدل حذفه، يمكنك تغيير حالته إلى «ملغى» من بطاقته — تبقى البطاقة ظاهرة ولا تُحسب في الإيراد.
      </p>
      <ReasonField label="سبب الحذف (اختياري)" placeholder="مثال: حجز مكرر بالخطأ" value={reason} onChange={setReason} />
    </ConfirmActionDialog>
  );
}

export function BulkCloseDialog({ onClose }: { readonly onClose: () => void }) {
  const appointments = useAppStore((s) => s.appointments);
  const dayServiceLines = useAppStore((s) => s.dayServiceLines);
  const bulkCompleteAppointments = useAppStore((s) => s.bulkCompleteAppointments);
  // Fixed when the dialog opens: the visits it names are the ones it closes.
  const [plan] = useState(() => bulkClosePlan(appointments, dayServiceLines));

  return (
    <ConfirmActionDialog title="إغلاق مهام اليوم" confirmLabel="نعم، أغلق الكل" busyLabel="جارٍ الإغلاق..." onClose={onClose}
                         onConfirm={async () => void (await bulkCompleteAppointments(plan.ids))}
                         errorText={(error) => failureText('تعذّر الإغلاق لخطأ غير متوقع: ', error)} testId="bulk-close-dialog">
      <p>
        سيتم إنهاء وقبض {plan.ids.length} مهمة (حضر / قيد التنفيذ) دفعة واحدة، وتسجيل كامل المبلغ {formatMoney(plan.total)} كقبض
        نقدي بدون خصم، فتدخل القيم إلى صندوق اليومية.
      </p>
      <p className="text-slate-500">
        ملاحظة: الإغلاق الجماعي يفترض القبض النقدي الكامل. إن كان هناك خصم أو دفع آجل/جزئي لموعد معيّن، فالأفضل إغلاقه منفرداً عبر
        "إنهاء وقبض" من بطاقته.
      </p>
      {plan.left > 0 && (
        <p className="rounded-lg border border-blue-200 bg-blue-50 p-3 text-blue-800">
          ℹ️ تبقى {plan.left} مهمة (محجوزة / مؤكَّدة) لم يشملها الإغلاق الجماعي — لأنه يقتصر على «حضر / قيد التنفيذ». هذه المهام
          تحتفظ بزرّها «✓ إنهاء وقبض» عن قصد، فأغلقها منفردة عند حضور زبونها.
        </p>
      )}
    </ConfirmActionDialog>
  );
}
