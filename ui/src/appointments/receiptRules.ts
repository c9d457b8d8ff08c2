/*
 * The receipt's figures, every one read from what the store recorded for the
 * visit (its stored totals and payment rows), never from the checkout
 * dialog's preview.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { numberOf } from '../store/rowReaders.ts';

export interface ReceiptFigures {
  readonly total: number;
  readonly discount: number;
  readonly due: number;
  readonly creditApplied: number;
  /** Every payment in pounds, whatever its method. */
  readonly paid: number;
  readonly tip: number;
  readonly creditCarried: number;
  readonly forgiven: number;
  readonly remainderAsDebt: number;
}

export function receiptFigures(appointment: Row, payments: readonly Row[]): ReceiptFigures {
  const due = numberOf(appointment.final_amount);
  const paid = payments.reduce((sum, payment) => sum + numberOf(payment.amount_syp), 0);
  const creditApplied = numberOf(appointment.credit_applied_syp);
  return {
    total: numberOf(appointment.total_amount),
    discount: numberOf(appointment.discount),
    due,
    creditApplied,
    paid,
    tip: Math.max(0, numberOf(appointment.paid_amount_syp, due) - due),
    creditCarried: numberOf(appointment.credit_granted_syp),
    forgiven: numberOf(appointment.forgiven_amount_syp),
    remainderAsDebt: Math.max(0, due - paid - creditApplied),
  };
}

export interface ReceiptSum {
  readonly label: string;
  readonly amount: number;
  /** "- " or "+ " before the amount. */
  readonly sign?: string | undefined;
}

/** The sums the receipt prints, each only when it says something. */
export function receiptSums(figures: ReceiptFigures, remainingCredit: number): ReceiptSum[] {
  const sums: (ReceiptSum | false)[] = [
    { label: 'الإجمالي:', amount: figures.total },
    figures.discount > 0 && { label: 'الخصم:', amount: figures.discount, sign: '- ' },
    { label: 'المستحق:', amount: figures.due },
    figures.creditApplied > 0 && { label: 'دُفع من رصيدك الدائن:', amount: figures.creditApplied, sign: '- ' },
    figures.paid > 0 && { label: 'المدفوع نقداً:', amount: figures.paid },
    figures.tip > 0 && { label: 'منها إكرامية:', amount: figures.tip, sign: '+ ' },
    figures.creditCarried > 0 && { label: 'رصيد مُرحَّل للزيارة القادمة:', amount: figures.creditCarried },
    remainingCredit > 0 && { label: 'رصيدك الدائن المتبقّي:', amount: remainingCredit },
    figures.forgiven > 0 && { label: 'إعفاء:', amount: figures.forgiven },
    figures.remainderAsDebt > 0 && figures.forgiven <= 0 && { label: 'الباقي ديناً:', amount: figures.remainderAsDebt },
  ];
  return sums.filter((sum): sum is ReceiptSum => sum !== false);
}
