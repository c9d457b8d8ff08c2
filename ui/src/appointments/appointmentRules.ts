/*
 * What the appointment card and the appointments page show and offer: the
 * status steps per status, the card's texts, the WhatsApp values, the list's
 * filters, the day's notice and the texts of refusals. Pure functions of the
 * rows the store holds.
 */
import type { WaTemplateValues } from '../customers/whatsapp.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { formatLongDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { formatDuration } from '../store/time.ts';
import {
  activeAppointmentStatuses,
  type AppointmentStatus,
  appointmentStatusLabels,
  appointmentStatuses,
  type BookingSource,
  bookingSourceLabels,
} from '../store/vocabulary.ts';
import { amountOf } from './checkoutRules.ts';
import { errorText, failureText } from '../shell/kit/errorText.ts';

export interface StatusAction {
  readonly status: AppointmentStatus;
  readonly label: string;
  /** Button classes. */
  readonly colour: string;
}

const step = {
  confirm: { status: 'confirmed', label: 'تأكيد', colour: 'bg-indigo-600 hover:bg-indigo-700 text-white' },
  arrive: { status: 'arrived', label: 'حضر الزبون', colour: 'bg-yellow-400 hover:bg-yellow-500 text-yellow-950' },
  cancel: { status: 'cancelled', label: 'إلغاء', colour: 'bg-red-600 hover:bg-red-700 text-white' },
  noShow: { status: 'no_show', label: 'لم يحضر', colour: 'bg-gray-500 hover:bg-gray-600 text-white' },
  start: { status: 'in_progress', label: 'بدء الخدمة', colour: 'bg-orange-700 hover:bg-orange-800 text-white' },
  reopen: { status: 'booked', label: 'إعادة فتح', colour: 'bg-blue-600 hover:bg-blue-700 text-white' },
} as const satisfies Record<string, StatusAction>;

/** The card's status buttons per status, in the order shown. */
export const appointmentStatusActions: Readonly<Record<AppointmentStatus, readonly StatusAction[]>> = {
  booked: [step.confirm, step.arrive, step.cancel],
  confirmed: [step.arrive, step.cancel, step.noShow],
  arrived: [step.start],
  in_progress: [],
  completed: [],
  cancelled: [step.reopen],
  no_show: [step.arrive, step.reopen],
};

export const isActiveStatus = (status: unknown): boolean => activeAppointmentStatuses.some((active) => active === status);

export const statusOf = (appointment: Row): AppointmentStatus => {
  const status = appointmentStatuses.find((known) => known === appointment.status);
  return status ?? 'booked';
};

/** The names of the visit's services, each with its barber when the rows name more than one barber. */
export function serviceNames(rows: readonly Row[], services: readonly Row[], barbers: readonly Row[]): string[] {
  const distinctBarbers = new Set(rows.map((row) => textOf(row.barber_id)).filter((id) => id !== ''));
  return rows.flatMap((row) => {
    const name = nameOf(services, row.service_id);
    if (name === undefined) return [];
    const barber = distinctBarbers.size > 1 ? nameOf(barbers, row.barber_id) : undefined;
    return [barber === undefined ? name : `${name} (${barber})`];
  });
}

/** "💇 main barber (نفّذ: who did it) · source". */
export function barberLine(appointment: Row, barbers: readonly Row[]): string {
  const main = nameOf(barbers, appointment.barber_id);
  const actualId = textOf(appointment.actual_barber_id);
  const actual = actualId !== '' && actualId !== textOf(appointment.barber_id) ? nameOf(barbers, actualId) : undefined;
  const source = bookingSourceLabels[textOf(appointment.source) as BookingSource] ?? '';
  return (
    (main === undefined ? '⚠️ بدون حلاق محدد' : `💇 ${main}`) +
    (actual === undefined ? '' : ` (نفّذ: ${actual})`) +
    (source === '' ? '' : ` · ${source}`)
  );
}

/** The mark after a completed visit's amount: a tip, a debt left, or nothing. */
export function paidMark(appointment: Row): string {
  const paid = appointment.paid_amount_syp;
  if (typeof paid !== 'number') return '';
  const due = numberOf(appointment.final_amount);
  if (paid > due) return ' +إكرامية';
  if (paid < due && numberOf(appointment.forgiven_amount_syp) === 0) return ' منه دين';
  return '';
}

/** The customer's WhatsApp number as stored, else the phone. */
export const customerNumberOf = (customer: Row | undefined): string =>
  textOf(customer?.whatsapp) || textOf(customer?.phone);

export interface SalonContacts {
  readonly salonName: string;
  readonly salonPhone: string;
  readonly ownerName: string;
}

export function appointmentWaValues(
  appointment: Row,
  customer: Row | undefined,
  services: readonly string[],
  barbers: readonly Row[],
  salon: SalonContacts,
): WaTemplateValues {
  return {
    salonName: salon.salonName,
    salonPhone: salon.salonPhone,
    ownerName: salon.ownerName,
    customerName: textOf(customer?.name),
    customerPhone: customerNumberOf(customer),
    dateLabel: formatLongDate(textOf(appointment.date)),
    time: textOf(appointment.start_time),
    services: services.join(' + '),
    barberName: nameOf(barbers, appointment.barber_id) ?? '',
    durationLabel: formatDuration(numberOf(appointment.duration_minutes)),
  };
}

export type KindFilter = 'all' | 'booked' | 'direct';

export const passesKind = (appointment: Row, kind: KindFilter): boolean =>
  kind === 'all' || (kind === 'direct') === Boolean(appointment.is_walk_in);

/** The statuses present among the rows, in status order, with their counts. */
export function statusCounts(rows: readonly Row[]): Array<{ status: AppointmentStatus; count: number }> {
  return appointmentStatuses
    .map((status) => ({ status, count: rows.filter((row) => row.status === status).length }))
    .filter((entry) => entry.count > 0);
}

export const emptyListText = (statusFilter: AppointmentStatus | null): string =>
  'لا توجد مواعيد ' + (statusFilter === null ? '' : `ب حالة "${appointmentStatusLabels[statusFilter]}"`);

/** The notice above the day: a past day not closed, a closed day, or a day to come. */
export function dayNotice(selectedDate: string, today: string, closed: boolean): string | null {
  if (closed) {
    return '🔒 هذا اليوم مُغلق محاسبياً — أي تعديل أو تصحيح هنا يُوسَّم «بعد الإغلاق»، وستظهر إشارة في صفحة الإغلاق اليومي لإعادة الإغلاق بالأرقام الصحيحة إن أردت.';
  }
  const day = formatLongDate(selectedDate);
  if (selectedDate < today) {
    return `🕓 تستعرض يوماً سابقاً (${day}) — يمكنك تعديل مواعيده أو تصحيحها أو حذف غير المكتمل منها، وتُوثَّق كل عملية في سجل النشاط باسمك.`;
  }
  if (selectedDate > today) {
    return `📅 تستعرض يوماً قادماً (${day}) — كل حجز جديد الآن يُسجَّل على هذا اليوم (حجز مسبق)، وستراه في اللوحة الزمنية وفي تقويم الشهر بنقطة زرقاء.`;
  }
  return null;
}

export interface BulkClosePlan {
  /** The visits being served, closed together. */
  readonly ids: string[];
  /** The full price of their service rows. */
  readonly total: number;
  /** Booked and confirmed visits the bulk close leaves. */
  readonly left: number;
}

export function bulkClosePlan(appointments: readonly Row[], appointmentServices: readonly Row[]): BulkClosePlan {
  const served = appointments.filter((row) => row.status === 'arrived' || row.status === 'in_progress');
  const ids = served.map((row) => String(row.id));
  const total = appointmentServices
    .filter((row) => ids.includes(String(row.appointment_id)))
    .reduce((sum, row) => sum + numberOf(row.price_at_time), 0);
  const left = appointments.filter((row) => row.status === 'booked' || row.status === 'confirmed').length;
  return { ids, total, left };
}

/** The store's refusals of an undo in the dialog's words. */
export function undoErrorText(error: unknown): string {
  const message = errorText(error);
  if (message === 'DEBT_HAS_REPAYMENTS') return 'دين هذا الموعد سُدد جزء منه (حصص الحلاقين دخلت الكشوف)، لذلك لا يمكن التراجع.';
  if (message.startsWith('CREDIT_REVERSAL_WOULD_STRAND:')) {
    return (
      `⛔ لهذا الزبون زيارة لاحقة استهلكت من رصيده الدائن، والتراجع عن هذا الموعد يُنقص الرصيد بمقدار ${formatMoney(amountOf(message))} ` +
      'عمّا استُهلك فعلاً فيُيتّم تلك الزيارة. تراجَع عن الزيارة الأحدث (المُستهلِكة) أولاً، ثم عد لهذا الموعد.'
    );
  }
  return failureText('تعذّر التراجع لخطأ غير متوقع: ', message);
}

export interface AssignNotice {
  readonly ok: boolean;
  readonly text: string;
}

/** What the automatic assignment says: the barber found, nobody free, or its failure. */
export function autoAssignNotice(
  outcome: { readonly barberId: string | null } | { readonly error: unknown },
  appointment: Row,
  barbers: readonly Row[],
): AssignNotice {
  if ('error' in outcome) {
    return { ok: false, text: failureText('تعذّر التوزيع التلقائي لخطأ غير متوقع: ', outcome.error) };
  }
  if (outcome.barberId === null) {
    return {
      ok: false,
      text:
        `لا يوجد حلاق متاح لوقت هذا الموعد (${textOf(appointment.start_time)}) — إما أن الجميع مشغولون في هذه الخانة ` +
        'أو أن الوقت خارج أوقات دوامهم. أسند الحلاق يدوياً أو غيّر وقت الموعد ثم أعد المحاولة.',
    };
  }
  return { ok: true, text: `تم إسناد الموعد إلى ${nameOf(barbers, outcome.barberId) ?? 'الحلاق'} ✓` };
}
