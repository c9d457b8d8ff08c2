/*
 * Ending a visit and taking its payment, or re-doing a completed visit's
 * checkout (correction). The dialog only builds the input: the store
 * recomputes and writes every figure. What the dialog shows comes from the
 * same arithmetic on the same input, so it is what the store then writes.
 * Until the customer's carried credit is known the dialog does not confirm,
 * and a failed read of it blocks confirming rather than counting it as 0.
 */
import { useState } from 'react';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { failureText } from '../shell/kit/errorText.ts';
import { ErrorLine } from '../shell/kit/fields.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { holdsCredit, subtotalOf } from '../store/checkoutActions.ts';
import { useAppStore } from '../store/index.ts';
import { sypCurrency } from '../store/money.ts';
import { findById, nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { type PaymentMethod, walkInCustomerId } from '../store/vocabulary.ts';
import { rowsOfVisit } from '../store/visitRows.ts';
import { useVisitDebts } from './useVisitDebts.ts';
import { checkoutErrorText, checkoutTotals, debtRepaidOf, latestRateOf, typedPayment, unreadPaymentText, visitHasBarber } from './checkoutRules.ts';
import {
  BarberPicker,
  CommissionShares,
  CorrectionNotice,
  CorrectionReason,
  CreditSection,
  DiscountSection,
  PaymentSection,
  VisitLines,
  type CheckoutForm,
} from './CheckoutSections.tsx';
import { ReceiptView } from './ReceiptView.tsx';
import { loadFailureText, useCustomerCredit, type CreditRead } from './useCustomerCredit.ts';

export interface CheckoutDialogProps {
  readonly appointment: Row;
  readonly onClose: () => void;
  readonly correction?: boolean | undefined;
}

function startingFields(appointment: Row, payments: readonly Row[], correction: boolean): CheckoutForm {
  if (!correction) {
    return { discount: 0, currency: sypCurrency, method: 'cash', amount: 0, amountText: '', creditAsked: 0, creditGrantAsked: 0, forgive: false };
  }
  const [first] = payments;
  const amount = numberOf(first?.amount);
  return {
    discount: numberOf(appointment.discount),
    currency: textOf(first?.currency) || sypCurrency,
    method: (textOf(first?.method) || 'cash') as PaymentMethod,
    amount,
    amountText: amount > 0 ? String(amount) : '',
    creditAsked: numberOf(appointment.credit_applied_syp),
    creditGrantAsked: numberOf(appointment.credit_granted_syp),
    forgive: numberOf(appointment.forgiven_amount_syp) > 0,
  };
}

export function CheckoutDialog({ appointment: given, onClose, correction = false }: CheckoutDialogProps) {
  const appointments = useAppStore((s) => s.appointments);
  const dayServiceLines = useAppStore((s) => s.dayServiceLines);
  const customers = useAppStore((s) => s.customers);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const completeAppointment = useAppStore((s) => s.completeAppointment);
  const correctAppointmentCompletion = useAppStore((s) => s.correctAppointmentCompletion);
  const assignBarber = useAppStore((s) => s.assignBarber);

  const id = String(given.id);
  const appointment = findById(appointments, id) ?? given;
  const rows = rowsOfVisit(dayServiceLines, id);
  const subtotal = subtotalOf(rows);
  const customerId = textOf(appointment.customer_id);

  const [fields, setFields] = useState(() => startingFields(appointment, rowsOfVisit(useAppStore.getState().dayPayments, id), correction));
  const [reason, setReason] = useState('');
  const [pickerOpen, setPickerOpen] = useState(false);
  const [busy, run] = useBusyAction();
  const [error, setError] = useState('');
  const [done, setDone] = useState(false);
  const credit = useCustomerCredit(customerId, id, !done, `${String(correction)}|${subtotal}`);
  const visitDebts = useVisitDebts(correction ? id : null);

  // The carried credit is offered in full once known, until the cashier sets the use of it; a correction keeps what it started with.
  const [seededFrom, setSeededFrom] = useState<CreditRead | null>(null);
  const [creditChosen, setCreditChosen] = useState(false);
  if (credit.kind === 'ready' && credit !== seededFrom) {
    setSeededFrom(credit);
    if (!correction && !creditChosen && credit.amount > 0) setFields((current) => ({ ...current, creditAsked: Math.min(credit.amount, subtotal) }));
  }

  if (done) return <ReceiptView appointmentId={id} onClose={onClose} />;

  const available = credit.kind === 'ready' ? credit.amount : 0;
  const rate = latestRateOf(exchangeRates, fields.currency);
  const totals = checkoutTotals(fields, { subtotal, rate, available, holdsCredit: holdsCredit(customerId) });
  const repaid = visitDebts.kind === 'done' ? debtRepaidOf(visitDebts.value, id) : 0;
  const reasonRequired = repaid > 0;
  // Nothing is confirmed on figures that could not be read.
  const unreadBlocks = credit.kind === 'loading' || credit.kind === 'failed' || visitDebts.kind !== 'done';
  const customerName = customerId !== walkInCustomerId ? nameOf(customers, customerId) : undefined;
  const titleBase = correction ? 'تصحيح القبض' : 'إنهاء الخدمة والقبض';
  const title = customerName === undefined ? titleBase : correction ? `${titleBase} — الزبون ${customerName}` : `${titleBase} للزبون ${customerName}`;
  const edit = (changes: Partial<CheckoutForm>) => {
    if (changes.creditAsked !== undefined) setCreditChosen(true);
    setFields((current) => ({ ...current, ...changes }));
  };

  const sendInput = async () => {
    setError('');
    try {
      if (correction) await correctAppointmentCompletion(id, totals.input, reasonRequired && reason.trim() !== '' ? reason.trim() : undefined);
      else await completeAppointment({ ...totals.input, appointment_id: id });
      setDone(true);
    } catch (failure) {
      setError(checkoutErrorText(failure));
    }
  };
  const send = () => void run(sendInput);

  const confirm = () => {
    if (typedPayment(fields.amountText) === null) return setError(unreadPaymentText);
    if (!visitHasBarber(appointment, rows)) return setPickerOpen(true);
    send();
  };

  const assignAndSend = (barberId: string) =>
    void run(async () => {
      setError('');
      try {
        await assignBarber(id, barberId);
      } catch (failure) {
        return setError(failureText('تعذّر إسناد الحلاق: ', failure));
      }
      setPickerOpen(false);
      await sendInput();
    });

  const confirmLabel = busy
    ? 'جارٍ التنفيذ...'
    : !correction
      ? 'تأكيد القبض وإصدار إيصال'
      : reasonRequired
        ? 'تأكيد التصحيح مع التسوية وإعادة الاحتساب'
        : 'تأكيد التصحيح وإعادة الاحتساب';

  return (
    <Modal title={title} onClose={onClose} wide>
      <div className="space-y-4 text-sm" data-testid="checkout">
        {correction && <CorrectionNotice />}
        {reasonRequired && <CorrectionReason repaid={repaid} reason={reason} onReason={setReason} />}
        <VisitLines rows={rows} subtotal={subtotal} />
        <DiscountSection discount={fields.discount} subtotal={subtotal} due={totals.due} edit={edit} />
        {credit.kind === 'failed' && <ErrorLine text={loadFailureText(credit.error)} />}
        {visitDebts.kind === 'failed' && <ErrorLine text={loadFailureText(visitDebts.error)} />}
        <CreditSection available={available} creditAsked={fields.creditAsked} totals={totals} edit={edit} />
        <PaymentSection fields={fields} totals={totals} rate={rate} holdsCredit={holdsCredit(customerId)} edit={edit} />
        <CommissionShares rows={rows} paidRatio={totals.paidRatio} debtShareLater={totals.shortfall > 0 && !fields.forgive} />
        {pickerOpen && (
          <BarberPicker busy={busy} onAssign={assignAndSend} onSkip={send} onBack={() => setPickerOpen(false)} />
        )}

        <ErrorLine text={error === '' ? '' : `⚠️ ${error}`} />
        <DialogButtons confirmLabel={confirmLabel} onConfirm={confirm} onCancel={onClose} cancelDisabled={busy}
                       confirmDisabled={pickerOpen || busy || unreadBlocks || (reasonRequired && reason.trim() === '')} />
      </div>
    </Modal>
  );
}
