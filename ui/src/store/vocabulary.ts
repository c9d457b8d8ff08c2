/*
 * The salon's shared vocabulary: the codes stored in the database and the
 * Arabic words the screens show for them. Plain constants; every list keeps
 * the order in which screens offer its entries.
 */

/** The customer row that stands for an anonymous visitor; never deleted, archived or credited. */
export const walkInCustomerId = 'walk_in';
export const walkInCustomerName = 'زبون غير دائم';

export const appointmentStatuses = [
  'booked',
  'confirmed',
  'arrived',
  'in_progress',
  'completed',
  'cancelled',
  'no_show',
] as const;
export type AppointmentStatus = (typeof appointmentStatuses)[number];

export const appointmentStatusLabels: Readonly<Record<AppointmentStatus, string>> = {
  booked: 'محجوز',
  confirmed: 'مؤكد',
  arrived: 'حضر',
  in_progress: 'قيد التنفيذ',
  completed: 'مكتمل',
  cancelled: 'ملغى',
  no_show: 'لم يحضر',
};

/** Badge classes of the stylesheet, one pair per status. */
export const appointmentStatusClasses: Readonly<Record<AppointmentStatus, string>> = {
  booked: 'bg-blue-100 text-blue-800',
  confirmed: 'bg-indigo-100 text-indigo-800',
  arrived: 'bg-yellow-100 text-yellow-800',
  in_progress: 'bg-orange-100 text-orange-800',
  completed: 'bg-green-100 text-green-800',
  cancelled: 'bg-red-100 text-red-800',
  no_show: 'bg-gray-100 text-gray-600',
};

/** An appointment in one of these holds its barber's time. */
export const activeAppointmentStatuses: readonly AppointmentStatus[] = [
  'booked',
  'confirmed',
  'arrived',
  'in_progress',
];

export type BookingSource = 'walk_in' | 'phone' | 'whatsapp' | 'web';
export const bookingSourceLabels: Readonly<Record<BookingSource, string>> = {
  walk_in: 'حضوري',
  phone: 'هاتفي',
  whatsapp: 'واتساب',
  web: 'موقع الإنترنت',
};

/** Only "cash" is money into the drawer. */
export type PaymentMethod = 'cash' | 'transfer' | 'card' | 'partial' | 'credit';
export const paymentMethodLabels: Readonly<Record<PaymentMethod, string>> = {
  cash: 'نقداً',
  transfer: 'تحويل',
  card: 'بطاقة',
  partial: 'جزئي',
  credit: 'آجل',
};

export type AttendanceStatus = 'present' | 'late' | 'absent' | 'leave_paid' | 'leave_unpaid';
export const attendanceStatusLabels: Readonly<Record<AttendanceStatus, string>> = {
  present: 'حاضر',
  late: 'متأخر',
  absent: 'غائب',
  leave_paid: 'إجازة مدفوعة',
  leave_unpaid: 'إجازة غير مدفوعة',
};

export const cashTypes = [
  'opening_cash',
  'capital_injection',
  'owner_withdrawal',
  'customer_refund',
  'barber_payment',
  'supplier_payment',
  'debt_collection',
  'service_revenue',
  'expense_payment',
  'advance_payment',
  'partner_distribution',
  'other_in',
  'other_out',
] as const;
export type CashType = (typeof cashTypes)[number];
export type CashDirection = 'in' | 'out';

/** Every row of a type moves money the same way; the type decides the direction. */
export const cashTypeDirections: Readonly<Record<CashType, CashDirection>> = {
  opening_cash: 'in',
  capital_injection: 'in',
  owner_withdrawal: 'out',
  customer_refund: 'out',
  barber_payment: 'out',
  supplier_payment: 'out',
  debt_collection: 'in',
  service_revenue: 'in',
  expense_payment: 'out',
  advance_payment: 'out',
  partner_distribution: 'out',
  other_in: 'in',
  other_out: 'out',
};

export const cashTypeLabels: Readonly<Record<CashType, string>> = {
  opening_cash: 'رصيد افتتاحي',
  capital_injection: 'ضخ رأس مال',
  owner_withdrawal: 'مسحوبات المالك',
  customer_refund: 'استرداد لزبون',
  barber_payment: 'تسوية مستحقات حلاق',
  supplier_payment: 'دفعة مورّد',
  debt_collection: 'تحصيل دين',
  service_revenue: 'إيراد خدمة',
  expense_payment: 'دفع مصروف',
  advance_payment: 'سلفة حلاق',
  partner_distribution: 'توزيع أرباح شريك',
  other_in: 'دخل آخر',
  other_out: 'صرف آخر',
};

export const cashTypeIcons: Readonly<Record<CashType, string>> = {
  opening_cash: '🏁',
  capital_injection: '💼',
  owner_withdrawal: '🏧',
  customer_refund: '↩️',
  barber_payment: '💇',
  supplier_payment: '📤',
  debt_collection: '📥',
  service_revenue: '💵',
  expense_payment: '🧾',
  advance_payment: '💸',
  partner_distribution: '🤝',
  other_in: '➕',
  other_out: '➖',
};

/**
 * What a cash row's `ref_id` names. The first six make the row automatic:
 * it belongs to its source record, whose own actions alone may change it.
 */
export const autoCashRefTypes = ['appointment', 'expense', 'debt', 'payable', 'advance', 'closing'] as const;
export type AutoCashRefType = (typeof autoCashRefTypes)[number];
export type CashRefType = AutoCashRefType | 'barber' | 'customer' | 'partner';

export function isAutoCashRow(row: { readonly ref_type?: string | null | undefined }): boolean {
  const refType = row.ref_type;
  return typeof refType === 'string' && (autoCashRefTypes as readonly string[]).includes(refType);
}

/** The most photos one customer may have. */
export const maxCustomerPhotos = 6;
