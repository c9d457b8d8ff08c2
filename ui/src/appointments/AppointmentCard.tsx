/*
 * One appointment of the day: time, customer, services and barber, its status,
 * what it brought in (for users who may see money), and the steps it offers
 * next. The card decides which buttons apply; the page does the work. A card
 * is drawn again only when what it shows of its visit, customer or services
 * changes, and while it is out of sight it is neither laid out nor painted: a
 * day runs to two hundred visits.
 */
import { memo, useState } from 'react';
import { useShallow } from 'zustand/shallow';
import { renderWaTemplate, toWhatsappNumber, type WaTemplateKind } from '../customers/whatsapp.ts';
import { cardShadow } from '../shell/kit/cards.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, sameFields, textOf } from '../store/rowReaders.ts';
import { rowById } from '../store/rowIndex.ts';
import { addMinutesToTime } from '../store/time.ts';
import { type AppointmentStatus, appointmentStatusClasses, appointmentStatusLabels } from '../store/vocabulary.ts';
import { hasFinanceAccess } from '../users/roles.ts';
import { rowsOfVisit } from '../store/visitRows.ts';
import {
  appointmentStatusActions,
  appointmentWaValues,
  barberLine,
  customerNumberOf,
  isActiveStatus,
  paidMark,
  serviceNames,
  statusOf,
} from './appointmentRules.ts';
import { paidOfRow } from './boardLayout.ts';

/** What the page does for a card's buttons: one object for all the cards, kept from one drawing of the page to the next. */
export interface AppointmentCardActions {
  readonly onStatusChange: (appointment: Row, status: AppointmentStatus) => void;
  readonly onCheckout: (appointment: Row) => void;
  readonly onAssign: (appointment: Row, barberId: string) => void;
  readonly onAutoAssign: (appointment: Row) => void;
  readonly onEdit: (appointment: Row) => void;
  readonly onCorrect: (appointment: Row) => void;
  readonly onUndo: (appointment: Row) => void;
  readonly onDelete: (appointment: Row) => void;
}

export interface AppointmentCardProps {
  readonly appointment: Row;
  readonly actions: AppointmentCardActions;
}

const actionClass = 'rounded-lg px-3 py-1 text-xs font-bold disabled:cursor-not-allowed disabled:opacity-50';
const outlineAction = `${actionClass} border border-slate-300 bg-white text-slate-700 hover:bg-slate-50`;
const whatsappAction = `${actionClass} bg-green-700 text-white hover:bg-green-800`;

const whatsappFailedText = 'تعذّر فتح واتساب — تحقّق من صحة رقم الزبون أو من تثبيت واتساب على الجهاز';

/** The day's visits are read afresh after every write: a card's visit counts as changed by its fields, not its row object. */
const sameCard = (before: AppointmentCardProps, after: AppointmentCardProps): boolean =>
  before.actions === after.actions && sameFields(before.appointment, after.appointment);

export const AppointmentCard = memo(function AppointmentCard({ appointment, actions }: AppointmentCardProps) {
  // The customers' list keeps the rows that did not change as the same objects; the day's lines are read afresh.
  const customer = useAppStore((s) => rowById(s.customers, textOf(appointment.customer_id)));
  const names = useAppStore(useShallow((s) => serviceNames(rowsOfVisit(s.dayServiceLines, appointment.id), s.services, s.barbers)));
  const barbers = useAppStore((s) => s.barbers);
  const currentUser = useAppStore((s) => s.currentUser);
  const [opening, setOpening] = useState(false);

  const status = statusOf(appointment);
  const customerName = textOf(customer?.name);
  const start = textOf(appointment.start_time);
  const end = addMinutesToTime(start, numberOf(appointment.duration_minutes));
  const active = isActiveStatus(status);
  const completed = status === 'completed';
  const number = customerNumberOf(customer);
  const waNumber = toWhatsappNumber(number);
  const hasBarber = textOf(appointment.barber_id) !== '';

  const sendWhatsapp = async (kind: WaTemplateKind) => {
    const { waTemplates, salonName, salonPhone, ownerName, openWhatsappChat } = useAppStore.getState();
    const values = appointmentWaValues(appointment, customer, names, barbers, { salonName, salonPhone, ownerName });
    setOpening(true);
    try {
      if (!(await openWhatsappChat(number, renderWaTemplate(waTemplates[kind], values)))) window.alert(whatsappFailedText);
    } finally {
      setOpening(false);
    }
  };
  const whatsappTitle = (what: string) => `${what} ${customerName || 'الزبون'} عبر واتساب (${waNumber})`;

  return (
    <article className={`list-row [--row-height:6.125rem] rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`} data-testid="appointment-card"
             data-appointment={String(appointment.id)} data-status={status}>
      <div className="flex items-start gap-4">
        <div dir="ltr" className="w-20 shrink-0 rounded-lg bg-slate-100 px-2 py-1.5 text-center text-sm font-bold text-slate-700">
          <div>{start}</div>
          <div className="text-xs font-normal text-slate-600">{end}</div>
        </div>
        <div className="min-w-0 flex-1">
          <div className="font-bold text-slate-800" data-testid="card-customer">{customerName || 'زبون'}</div>
          <div className="text-sm text-slate-600" data-testid="card-services">
            {names.length > 0 ? names.join(' + ') : 'بدون خدمات محددة'}
          </div>
          <div className="text-xs text-slate-500" data-testid="card-barber">{barberLine(appointment, barbers)}</div>
          {completed && hasFinanceAccess(currentUser) && (
            <div className="mt-1 text-sm text-slate-700" data-testid="card-amounts">
              <span>
                الإجمالي: {formatMoney(numberOf(appointment.total_amount))}
                {numberOf(appointment.discount) > 0 && ` (خصم: ${formatMoney(numberOf(appointment.discount))})`}
              </span>
              <span className="ms-3 font-bold">
                {formatMoney(paidOfRow(appointment))}
                {paidMark(appointment)}
              </span>
            </div>
          )}
        </div>
        <div className="flex shrink-0 flex-col items-end gap-1">
          {Boolean(appointment.is_walk_in) && (
            <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-bold text-amber-800"
                  title="خدمة سريعة — زبون مباشر بلا حجز مسبق">⚡ مباشر</span>
          )}
          <span className={`rounded-full px-2 py-0.5 text-xs font-bold ${appointmentStatusClasses[status]}`} data-testid="card-status">
            {appointmentStatusLabels[status]}
          </span>
        </div>
      </div>

      <div className="mt-3 flex flex-wrap items-center gap-2 empty:hidden" data-testid="card-actions">
        {!hasBarber && status !== 'cancelled' && !completed && (
          <>
            <button type="button" className={`${actionClass} bg-purple-600 text-white hover:bg-purple-700`}
                    title="إسناد تلقائي لأول حلاق متاح" onClick={() => actions.onAutoAssign(appointment)}>⚡ توزيع تلقائي</button>
            <select className="rounded-lg border border-slate-300 bg-white px-2 py-1 text-xs" value="" aria-label="إسناد لحلاق..."
                    onChange={(event) => event.target.value !== '' && actions.onAssign(appointment, event.target.value)}>
              <option value="" disabled>إسناد لحلاق...</option>
              {barbers.map((barber) => (
                <option key={String(barber.id)} value={String(barber.id)}>{textOf(barber.name)}</option>
              ))}
            </select>
          </>
        )}
        {active && (
          <button type="button" className={`${actionClass} bg-green-700 text-white hover:bg-green-800`}
                  title="إنهاء الخدمة وقبض المبلغ مباشرة دون المرور بالحالات الوسطى" onClick={() => actions.onCheckout(appointment)}>
            ✓ إنهاء وقبض
          </button>
        )}
        {active && waNumber !== '' && (
          <button type="button" className={whatsappAction} disabled={opening} title={whatsappTitle('إرسال تذكير بالموعد إلى')}
                  onClick={() => void sendWhatsapp('reminder')}>💬 تذكير واتساب</button>
        )}
        {completed && waNumber !== '' && (
          <button type="button" className={whatsappAction} disabled={opening}
                  title={whatsappTitle('إرسال رسالة طلب تقييم بعد الزيارة إلى')}
                  onClick={() => void sendWhatsapp('feedback')}>💬 طلب تقييم</button>
        )}
        {appointmentStatusActions[status].map((action) => (
          <button key={action.status} type="button" className={`${actionClass} ${action.colour}`}
                  onClick={() => actions.onStatusChange(appointment, action.status)}>{action.label}</button>
        ))}
        {!completed && (
          <>
            <button type="button" className={outlineAction} onClick={() => actions.onEdit(appointment)}>✏️ تعديل</button>
            <button type="button" className={`${outlineAction} text-red-700`} onClick={() => actions.onDelete(appointment)}
                    title="حذف الموعد نهائياً — متاح للمواعيد غير المكتملة التي لا قيود مالية عليها">🗑️ حذف</button>
          </>
        )}
        {completed && currentUser?.role === 'owner' && (
          <>
            <button type="button" className={outlineAction} onClick={() => actions.onCorrect(appointment)}
                    title="تصحيح الخصم أو الدفعات أو الإعفاء مع عكس محاسبي كامل">✏️ تصحيح القبض</button>
            <button type="button" className={`${outlineAction} text-red-700`} onClick={() => actions.onUndo(appointment)}
                    title="إلغاء الإكمال وإرجاع الموعد إلى قيد التنفيذ مع عكس كل القيود">↩️ تراجع عن الإكمال</button>
          </>
        )}
      </div>
    </article>
  );
}, sameCard);
