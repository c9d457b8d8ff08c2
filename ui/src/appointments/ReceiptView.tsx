/*
 * The payment receipt of one completed visit, read from what the store
 * recorded: the stored totals, the service rows and the payment rows. It
 * prints alone, 80 mm wide, through the page's receipt print rules.
 */
import { useState } from 'react';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { formatLongDate } from '../store/dates.ts';
import { useAppStore } from '../store/index.ts';
import { findById, nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { paymentMethodLabels, type PaymentMethod } from '../store/vocabulary.ts';
import { rowsOfVisit } from '../store/visitRows.ts';
import { receiptFigures, receiptSums } from './receiptRules.ts';
import { creditAmount, loadFailureText, useCustomerCredit } from './useCustomerCredit.ts';
import { ErrorLine } from '../shell/kit/fields.tsx';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface ReceiptViewProps {
  readonly appointmentId: string;
  readonly onClose: () => void;
}

const shownTime = (): string => new Date().toLocaleTimeString('ar-SY', { hour: 'numeric', minute: '2-digit' });

export function ReceiptView({ appointmentId, onClose }: ReceiptViewProps) {
  const appointments = useAppStore((s) => s.appointments);
  const dayServiceLines = useAppStore((s) => s.dayServiceLines);
  const dayPayments = useAppStore((s) => s.dayPayments);
  const services = useAppStore((s) => s.services);
  const barbers = useAppStore((s) => s.barbers);
  const customers = useAppStore((s) => s.customers);
  const salonName = useAppStore((s) => s.salonName);
  const [time] = useState(shownTime);
  const appointment = findById(appointments, appointmentId);
  const payments = rowsOfVisit(dayPayments, appointmentId);
  const figures = appointment === undefined ? undefined : receiptFigures(appointment, payments);
  const movesCredit = figures !== undefined && (figures.creditApplied > 0 || figures.creditCarried > 0);
  const credit = useCustomerCredit(appointment?.customer_id, null, movesCredit);

  if (appointment === undefined || figures === undefined) return null;

  const rows = rowsOfVisit(dayServiceLines, appointmentId);
  const namesBarbers = new Set(rows.map((row) => textOf(row.barber_id)).filter((id) => id !== '')).size > 1;
  const barberName = nameOf(barbers, appointment.actual_barber_id);

  return (
    <Modal title="إيصال قبض" onClose={onClose} printable>
      <div className="printable-area space-y-3 text-sm" data-testid="receipt">
        <div className="text-center">
          <div className="text-base font-bold">{salonName}</div>
          <div className="font-bold">إيصال قبض</div>
          <div className="text-xs text-slate-600">{formatLongDate(textOf(appointment.date))} — {time}</div>
        </div>
        <div>
          <div>الزبون: {nameOf(customers, appointment.customer_id) ?? ''}</div>
          {barberName !== undefined && <div>الحلاق: {barberName}</div>}
        </div>
        <div className="border-y border-dashed border-slate-400 py-2">
          {rows.map((row) => {
            const lineBarber = namesBarbers ? nameOf(barbers, row.barber_id) : undefined;
            return (
              <div key={String(row.id)} className="flex justify-between gap-2">
                <span>
                  {nameOf(services, row.service_id) ?? ''}
                  {lineBarber !== undefined && ` (${lineBarber})`}
                </span>
                <span>{formatMoney(numberOf(row.price_at_time))}</span>
              </div>
            );
          })}
        </div>
        <div data-testid="receipt-sums">
          {receiptSums(figures, creditAmount(credit)).map((sum) => (
            <div key={sum.label} className="flex justify-between gap-2">
              <span>{sum.label}</span>
              <span className="font-bold">{sum.sign ?? ''}{formatMoney(sum.amount)}</span>
            </div>
          ))}
        </div>
        {payments.length > 0 && (
          <div className="border-t border-dashed border-slate-400 pt-2" data-testid="receipt-payments">
            {payments.map((payment) => (
              <div key={String(payment.id)} className="flex justify-between gap-2">
                <span>{paymentMethodLabels[textOf(payment.method) as PaymentMethod] ?? textOf(payment.method)}</span>
                <span>{formatMoneyWithOriginal(numberOf(payment.amount_syp), numberOf(payment.amount), textOf(payment.currency))}</span>
              </div>
            ))}
          </div>
        )}
        <div className="pt-2 text-center font-bold">شكراً لزيارتكم</div>
      </div>
      <div className="no-print mt-4 space-y-2">
        {credit.kind === 'failed' && <ErrorLine text={loadFailureText(credit.error)} />}
        <div className={`${dialogFoot} flex gap-2`}>
          <button type="button" className={`${primaryButton} flex-1`}
                  onClick={() => printWithTitle({ title: `${salonName} — إيصال قبض`, isolationClass: 'printing-receipt' })}>
            🖨️ طباعة
          </button>
          <button type="button" className={secondaryButton} onClick={onClose}>تم</button>
        </div>
      </div>
    </Modal>
  );
}
