/*
 * The figures and rules shared by the booking, quick-service and edit
 * dialogs, apart from their screens: the chosen lines, what they cost and
 * last, a package's price split over its lines, the working-hours warning
 * and the conflict texts.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { bookingDuration } from '../store/bookingLines.ts';
import { roundHalfUp } from '../store/money.ts';
import { findById, numberOf, rateOf, textOf } from '../store/rowReaders.ts';
import { minutesToTime, timeToMinutes } from '../store/time.ts';
import { workingHoursFor } from '../store/workingHours.ts';
import type { BookingServiceLine } from '../store/appointmentRequests.ts';

/** A chosen service with its own barber, if any; the price is decided when the request is built. */
export interface ChosenLine {
  readonly service_id: string;
  readonly barber_id?: string | undefined;
}

/** Adds the service as a new last line, or removes its line. */
export function toggleLine(lines: readonly ChosenLine[], serviceId: string): ChosenLine[] {
  return lines.some((line) => line.service_id === serviceId)
    ? lines.filter((line) => line.service_id !== serviceId)
    : [...lines, { service_id: serviceId }];
}

/** A package's services in stored order, without barbers. */
export function packageLines(packageId: string, packageItems: readonly Row[]): ChosenLine[] {
  return packageItems
    .filter((item) => item.package_id === packageId)
    .map((item) => ({ service_id: textOf(item.service_id) }));
}

const listPriceOf = (line: ChosenLine, services: readonly Row[]): number =>
  numberOf(findById(services, line.service_id)?.price);

export const listTotalOf = (lines: readonly ChosenLine[], services: readonly Row[]): number =>
  lines.reduce((sum, line) => sum + listPriceOf(line, services), 0);

export interface BookingFigures {
  readonly duration: number;
  readonly listTotal: number;
  /** The package's price when one is chosen, else the list total. */
  readonly expectedTotal: number;
  readonly barbersAssigned: number;
}

export function bookingFigures(
  lines: readonly ChosenLine[],
  services: readonly Row[],
  mainBarberId: string | null,
  chosenPackage: Row | null,
): BookingFigures {
  const listTotal = listTotalOf(lines, services);
  const assigned = new Set(lines.map((line) => line.barber_id ?? mainBarberId ?? '').filter((id) => id !== ''));
  return {
    duration: bookingDuration(lines, services),
    listTotal,
    expectedTotal: chosenPackage === null ? listTotal : numberOf(chosenPackage.price),
    barbersAssigned: assigned.size,
  };
}

/**
 * The lines as sent. With a package, each line but the last takes its
 * rounded share of the package price by list price, and the last takes what
 * is left, so the lines add up to the package price exactly. Without one, or
 * when the list prices add up to nothing, the store prices the lines itself.
 */
export function splitPackagePrice(
  lines: readonly ChosenLine[],
  services: readonly Row[],
  chosenPackage: Row | null,
): BookingServiceLine[] {
  const listTotal = listTotalOf(lines, services);
  if (chosenPackage === null || listTotal <= 0) return lines.map((line) => ({ ...line }));
  const packagePrice = numberOf(chosenPackage.price);
  let given = 0;
  return lines.map((line, index) => {
    const price =
      index === lines.length - 1
        ? packagePrice - given
        : roundHalfUp((listPriceOf(line, services) / listTotal) * packagePrice);
    given += price;
    return { ...line, price };
  });
}

/** Each line with the one barber who served the visit, or none. */
export const linesForBarber = (lines: readonly ChosenLine[], barberId: string | null): ChosenLine[] =>
  lines.map((line) => (barberId === null ? { service_id: line.service_id } : { service_id: line.service_id, barber_id: barberId }));

/**
 * A new main barber takes the lines that were the old one's or nobody's;
 * lines of other barbers keep them.
 */
export function moveLinesToMainBarber(lines: readonly ChosenLine[], oldMain: string | null, newMain: string | null): ChosenLine[] {
  return lines.map((line) => {
    if (line.barber_id !== undefined && line.barber_id !== oldMain) return line;
    return newMain === null ? { service_id: line.service_id } : { service_id: line.service_id, barber_id: newMain };
  });
}

/** Advisory only: the booking is saved whatever this says. */
export function bookingHoursWarning(
  workingHours: readonly unknown[],
  date: string,
  startTime: string,
  duration: number,
): string | null {
  const day = workingHoursFor(workingHours, date);
  if (day.closed) return '⚠️ هذا اليوم مغلق بحسب أوقات دوام الصالون — الحجز يبقى ممكناً، لكن تأكّد من رغبتك به.';
  const start = timeToMinutes(startTime);
  if (start < timeToMinutes(day.open) || start + duration > timeToMinutes(day.close)) {
    return `⚠️ الوقت المختار خارج أوقات دوام الصالون (${day.open}–${day.close}) — الحجز مسموح، لكن انتبه للتوقيت.`;
  }
  return null;
}

/** What the customer still owes on open debts, in pounds. */
export function openDebtOf(debts: readonly Row[], customerId: string): number {
  return debts
    .filter((debt) => debt.customer_id === customerId && debt.status === 'open')
    .reduce(
      (sum, debt) => sum + roundHalfUp((numberOf(debt.amount) - numberOf(debt.paid_amount)) * rateOf(debt.exchange_rate)),
      0,
    );
}

export const bookingConflictText = 'تعارض في المواعيد! هذا الحلاق لديه حجز في هذا الوقت.';

export interface EditConflict {
  readonly ok: boolean;
  readonly conflictWith?: { readonly customer_name: string; readonly start_time: string } | undefined;
  readonly break_minutes?: number | undefined;
}

/** The edit's refusal, naming the visit in the way when the store names it. */
export function editConflictText(
  answer: EditConflict,
  startTime: string,
  duration: number,
  mainBarberName: string | undefined,
): string {
  const other = answer.conflictWith;
  if (other === undefined) return bookingConflictText;
  const end = minutesToTime(timeToMinutes(startTime) + duration);
  const barber = mainBarberName === undefined ? '' : ` (${mainBarberName})`;
  return (
    `تعارض في المواعيد: موعد الزبون «${other.customer_name}» يبدأ الساعة ${other.start_time}، ` +
    `بينما تنتهي نافذة موعدك بعد التعديل عند ${end} ويُضاف إليها استراحة الحلاق${barber} المطلوبة ` +
    `${answer.break_minutes ?? 0} دقيقة قبل الموعد التالي. قدّم وقت الموعد أو انقص مدته أو اختر حلاقاً آخر.`
  );
}

