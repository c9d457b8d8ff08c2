/*
 * The records that the booking and checkout dialogs hand to the store's
 * appointment actions. Plain values that live only for the call; the store
 * derives every figure it stores from them again.
 */
import type { BookingSource, PaymentMethod } from './vocabulary.ts';

/** One service of a booking, in the order chosen. */
export interface BookingServiceLine {
  readonly service_id: string;
  /** The barber doing this service; absent means the appointment's own barber. */
  readonly barber_id?: string | undefined;
  /** A package's share of its price; absent means the service's list price. */
  readonly price?: number | undefined;
}

export interface BookingRequest {
  readonly customer_id: string;
  /** Null for "any free barber". */
  readonly barber_id: string | null;
  readonly date: string;
  /** "HH:MM". */
  readonly start_time: string;
  /** What the dialog showed; the store sums the lines' services again. */
  readonly duration_minutes: number;
  readonly source: BookingSource;
  readonly notes?: string | undefined;
  readonly services: readonly BookingServiceLine[];
}

/** A visit served now: the store stamps today, the clock time and the walk-in mark. */
export interface QuickServiceRequest {
  readonly customer_id: string;
  /** Null when nobody is credited with the work. */
  readonly barber_id: string | null;
  readonly notes?: string | undefined;
  readonly services: readonly BookingServiceLine[];
}

export interface CheckoutPaymentLine {
  /** In `currency`; never 0 or less. */
  readonly amount: number;
  readonly currency: string;
  /** 1 for pounds, else the currency's latest rate (1 when it has none). */
  readonly exchange_rate: number;
  readonly method: PaymentMethod;
}

export interface CheckoutInput {
  /** Only for a first checkout; a correction names the appointment itself. */
  readonly appointment_id?: string | undefined;
  /** In pounds, as entered: 0 up to the subtotal. */
  readonly discount: number;
  /** Empty or one line. */
  readonly payments: readonly CheckoutPaymentLine[];
  readonly forgive_remainder?: boolean | undefined;
  /** Carried credit used on this visit, already clamped by the dialog. */
  readonly credit_applied_syp?: number | undefined;
  /** Overpayment left on the customer's account, already clamped by the dialog. */
  readonly credit_granted_syp?: number | undefined;
}
