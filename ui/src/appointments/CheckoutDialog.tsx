/*
 * Ending a visit and taking its payment, or re-doing a completed visit's
 * checkout (correction). The dialog only builds the input: the store
 * recomputes and writes every figure. What the dialog shows comes from the
 * same arithmetic on the same input, so it is what the store then writes.
 * Until the customer's carried credit is known the dialog does not confirm,
 * and a failed read of it blocks confirming rather than counting it as 0.
 */
import { useState } from 'react';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { holdsCredit, subtotalOf } from '../store/checkoutActions.ts';
import { useAppStore } from '../store/index.ts';
import { sypCurrency } from '../store/money.ts';
import { findById, nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { paymentMethodLabels, type PaymentMethod, walkInCustomerId } from '../store/vocabulary.ts';
import { BarberOptions } from './BookingParts.tsx';
import {
  checkoutErrorText,
  checkoutTotals,
  commissionPreview,
  debtRepaidOf,
  latestRateOf,
  visitHasBarber,
  type CheckoutFields,
} from './checkoutRules.ts';
import { ReceiptView } from './ReceiptView.tsx';
import { loadFailureText, useCustomerCredit, type CreditRead } from './useCustomerCredit.ts';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { ErrorLine, fieldClass, labelClass } from '../shell/kit/fields.tsx';
import { errorText } from '../shell/kit/errorText.ts';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';

export interface CheckoutDialogProps {
  readonly appointment: Row;
  readonly onClose: () => void;
  readonly correction?: boolean | undefined;
}

const methods = Object.keys(paymentMethodLabels) as PaymentMethod[];

/** A typed amount: empty, negative or not a number counts as 0; above `max` counts as `max`. */
function typedAmount(text: string, max = Infinity): number {
  const value = Number(text);
  return Number.isFinite(value) && value > 0 ? Math.min(value, max) : 0;
}

function startingFields(appointment: Row, payments: readonly Row[], correction: boolean): CheckoutFields & { amountText: string } {
  if (!correction) {
    return { discount: 0, currency: sypCurrency, method: 'cash', amount: 0, amountText: '', creditAsked: 0, creditGrantAsked: 0, forgive: false };
  }
  const first = payments.find((payment) => payment.appointment_id === appointment.id);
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
  const appointmentServices = useAppStore((s) => s.appointmentServices);
  const services = useAppStore((s) => s.services);
  const barbers = useAppStore((s) => s.barbers);
  const customers = useAppStore((s) => s.customers);
  const currencies = useAppStore((s) => s.currencies);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const debts = useAppStore((s) => s.debts);
  const completeAppointment = useAppStore((s) => s.completeAppointment);
  const correctAppointmentCompletion = useAppStore((s) => s.correctAppointmentCompletion);
  const assignBarber = useAppStore((s) => s.assignBarber);

  const id = String(given.id);
  const appointment = findById(appointments, id) ?? given;
  const rows = appointmentServices.filter((row) => row.appointment_id === id);
  const subtotal = subtotalOf(rows);
  const customerId = textOf(appointment.customer_id);

  const [fields, setFields] = useState(() => startingFields(appointment, useAppStore.getState().payments, correction));
  const [reason, setReason] = useState('');
  const [pickerOpen, setPickerOpen] = useState(false);
  const [chosenBarber, setChosenBarber] = useState('');
  const [busy, run] = useBusyAction();
  const [error, setError] = useState('');
  const [done, setDone] = useState(false);
  const credit = useCustomerCredit(customerId, id, !done, `${String(correction)}|${subtotal}`);

  // The carried credit is offered in full once known; a correction keeps what it started with.
  const [seededFrom, setSeededFrom] = useState<CreditRead | null>(null);
  if (credit.kind === 'ready' && credit !== seededFrom) {
    setSeededFrom(credit);
    if (!correction && credit.amount > 0) setFields((current) => ({ ...current, creditAsked: Math.min(credit.amount, subtotal) }));
  }

  if (done) return <ReceiptView appointmentId={id} onClose={onClose} />;

  const available = credit.kind === 'ready' ? credit.amount : 0;
  const rate = latestRateOf(exchangeRates, fields.currency);
  const totals = checkoutTotals(fields, { subtotal, rate, available, holdsCredit: holdsCredit(customerId) });
  const foreign = fields.currency !== sypCurrency;
  const repaid = correction ? debtRepaidOf(debts, id) : 0;
  const reasonRequired = repaid > 0;
  const creditBlocked = credit.kind === 'loading' || credit.kind === 'failed';
  const customerName = customerId !== walkInCustomerId ? nameOf(customers, customerId) : undefined;
  const titleBase = correction ? 'تصحيح القبض' : 'إنهاء الخدمة والقبض';
  const title = customerName === undefined ? titleBase : correction ? `${titleBase} — الزبون ${customerName}` : `${titleBase} للزبون ${customerName}`;
  const edit = (changes: Partial<typeof fields>) => setFields((current) => ({ ...current, ...changes }));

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
    if (!visitHasBarber(appointment, rows)) return setPickerOpen(true);
    send();
  };

  const assignAndSend = () =>
    void run(async () => {
      setError('');
      try {
        await assignBarber(id, chosenBarber);
      } catch (failure) {
        return setError(`تعذّر إسناد الحلاق: ${errorText(failure)}`);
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
  const shares = commissionPreview(rows, barbers, totals.paidRatio);

  return (
    <Modal title={title} onClose={onClose} wide>
      <div className="space-y-4 text-sm" data-testid="checkout">
        {correction && (
          <p className="rounded-lg bg-amber-50 px-3 py-2 leading-relaxed text-amber-900">
            ✏️ وضع التصحيح: عند الحفظ يُعكس القبض القديم بالكامل (الدفعات، الدين غير المسدد، العمولات، إحصائيات الزبون) ثم يُعاد
            التطبيق بالقيم الجديدة. العملات الأجنبية تُحتسب بسعر الصرف الحالي.
          </p>
        )}
        {reasonRequired && (
          <div className="space-y-2 rounded-lg border border-blue-200 bg-blue-50 p-3">
            <p className="leading-relaxed text-blue-900">
              💡 دين هذا الموعد سُدّد منه {formatMoney(repaid)} فعلاً. التصحيح هنا يعمل بمسار «تصحيح مع تسوية»: يُعاد بناء القبض
              بالقيم الجديدة، وتُحفظ السدادات الفعلية وتُعاد تطبيقها تلقائياً على الدين المصحّح بنفس تواريخها وأسعار صرفها، مع إعادة
              احتساب حصص الحلاقين وحركات الصندوق — فلا يضيع مالٌ محصَّل ولا يحدث ازدواج.
            </p>
            <label htmlFor="checkout-reason" className={labelClass}>سبب التصحيح (مطلوب) *</label>
            <input id="checkout-reason" className={fieldClass} placeholder="مثال: خطأ في الخصم المسجَّل عند القبض" value={reason}
                   onChange={(event) => setReason(event.target.value)} />
          </div>
        )}

        <div className="rounded-lg border border-slate-200 p-3">
          <div className="mb-2 font-bold text-slate-700">الخدمات المنفذة</div>
          {rows.map((row) => {
            const barber = nameOf(barbers, row.barber_id);
            return (
              <div key={String(row.id)} className="flex justify-between gap-2 py-0.5">
                <span>
                  {nameOf(services, row.service_id) ?? ''}
                  {barber !== undefined && <span className="text-slate-500"> ({barber})</span>}
                </span>
                <span>{formatMoney(numberOf(row.price_at_time))}</span>
              </div>
            );
          })}
          <div className="mt-2 flex justify-between border-t border-slate-200 pt-2 font-bold">
            <span>الإجمالي</span>
            <span data-testid="checkout-subtotal">{formatMoney(subtotal)}</span>
          </div>
        </div>

        <div className="space-y-1">
          <label htmlFor="checkout-discount" className={labelClass}>الخصم (ل.س)</label>
          <input id="checkout-discount" type="number" min={0} max={subtotal} className={fieldClass} value={fields.discount}
                 onChange={(event) => edit({ discount: typedAmount(event.target.value, subtotal) })} />
          <Hint>الخصم يُنقص المبلغ المطلوب قبضه ويُوثَّق في إيراد اليوم — اتركه صفراً إن لم يكن هناك خصم.</Hint>
        </div>
        <FigureLine label="المبلغ المطلوب" amount={totals.due} strong testId="checkout-due" />

        {credit.kind === 'failed' && <ErrorLine text={loadFailureText(credit.error)} />}
        {available > 0 && (
          <div className="space-y-2 rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="checkout-credit">
            <FigureLine label="للزبون رصيد دائن" amount={available} />
            <label htmlFor="checkout-credit-asked" className={labelClass}>
              استخدم من الرصيد لهذا الموعد (ل.س) — أقصى الممكن {formatMoney(Math.min(available, totals.due))}
            </label>
            <input id="checkout-credit-asked" type="number" min={0} className={fieldClass} value={fields.creditAsked}
                   onChange={(event) => edit({ creditAsked: typedAmount(event.target.value, Math.min(available, totals.due)) })} />
            <p className="text-xs leading-relaxed text-emerald-900">
              الرصيد المُستهلَك يموّل خدمةً تُؤدّى الآن، فيدخل في إيراد اليوم وتُحتسب عليه عمولة الحلاق المنفّذ — ولا يُدفع نقداً مرةً
              أخرى. المتبقّى بعده يُقبض نقداً: {formatMoney(totals.rest)}.
            </p>
          </div>
        )}

        <div className="grid grid-cols-2 gap-3">
          <div>
            <label htmlFor="checkout-currency" className={labelClass}>العملة</label>
            <select id="checkout-currency" className={fieldClass} value={fields.currency} onChange={(event) => edit({ currency: event.target.value })}>
              {currencies.map((row) => (
                <option key={textOf(row.code)} value={textOf(row.code)}>{textOf(row.name)}</option>
              ))}
            </select>
          </div>
          <div>
            <label htmlFor="checkout-method" className={labelClass}>طريقة الدفع</label>
            <select id="checkout-method" className={fieldClass} value={fields.method}
                    onChange={(event) => edit({ method: event.target.value as PaymentMethod })}>
              {methods.map((key) => (
                <option key={key} value={key}>{paymentMethodLabels[key]}</option>
              ))}
            </select>
          </div>
        </div>
        {foreign && (
          <p className="rounded-lg bg-slate-50 px-3 py-2" data-testid="checkout-rate">
            سعر الصرف: 1 {fields.currency} = {formatMoney(rate)} · المطلوب: {formatMoneyWithOriginal(totals.due, totals.dueInCurrency, fields.currency)}
          </p>
        )}
        <div>
          <label htmlFor="checkout-amount" className={labelClass}>
            المبلغ المدفوع الآن {foreign ? `(${fields.currency})` : '(ل.س)'} — {fields.method === 'credit' ? 'اترك 0 ليسجَّل الكامل ديناً' : 'اترك 0 للكامل'}
          </label>
          <input id="checkout-amount" type="number" min={0} className={fieldClass} placeholder={String(totals.dueInCurrency)}
                 value={fields.amountText} onChange={(event) => edit({ amountText: event.target.value, amount: typedAmount(event.target.value) })} />
        </div>

        {totals.overpaid > 0 && (
          <div className="space-y-2 rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="checkout-overpaid">
            <FigureLine label="المبلغ الزائد عن المطلوب" amount={totals.overpaid} />
            {holdsCredit(customerId) && (
              <>
                <label htmlFor="checkout-carry" className={labelClass}>رحّل إلى الرصيد الدائن للزبون (ل.س) — أقصى {formatMoney(totals.overpaid)}</label>
                <input id="checkout-carry" type="number" min={0} className={fieldClass} value={fields.creditGrantAsked}
                       onChange={(event) => edit({ creditGrantAsked: typedAmount(event.target.value, totals.overpaid) })} />
              </>
            )}
            <p data-testid="checkout-tip">💚 إكرامية (تدخل الصندوق وتُوزَّع عليها عمولة الحلاقين): <b>{formatMoney(totals.tip)}</b></p>
            {totals.creditCarried > 0 && (
              <p className="leading-relaxed">
                🏦 يُرحَّل رصيداً دائناً للزبون: <b>{formatMoney(totals.creditCarried)}</b> — أمانةٌ في ذمة الصالون، لا إيراد الآن ولا
                عمولة؛ يُعترف به حين يستهلكه الزبون لاحقاً. رصيد الزبون بعد هذه العملية: {formatMoney(totals.creditLeft)}.
              </p>
            )}
          </div>
        )}

        {totals.shortfall > 0 && (
          <div className="space-y-2 rounded-lg border border-amber-200 bg-amber-50 p-3" data-testid="checkout-shortfall">
            <p className="font-bold">الباقي غير المقبوض: {formatMoney(totals.shortfall)}</p>
            <label className="flex items-start gap-2">
              <input type="radio" name="checkout-remainder" checked={!fields.forgive} onChange={() => edit({ forgive: false })} />
              ترحيله إلى ديون الزبون — تبقى حصة الحلاق المنفّذ محفوظة فيه ويستردّها عند السداد
            </label>
            <label className="flex items-start gap-2">
              <input type="radio" name="checkout-remainder" checked={fields.forgive} onChange={() => edit({ forgive: true })} />
              إعفاؤه بالكامل — لا يدخل الصندوق وينقص من الإيراد ومن عمولة الحلاقين
            </label>
          </div>
        )}

        <div className="rounded-lg bg-slate-50 p-3" data-testid="checkout-commissions">
          <p className="mb-1 text-slate-600">عمولات الحلاقين (على قيمة الخدمة المؤدّاة + الإكرامية، دون الرصيد المُرحَّل):</p>
          {shares.map((share) => (
            <div key={share.barberId}>{share.name}: {formatMoney(share.amount)}</div>
          ))}
          {totals.shortfall > 0 && !fields.forgive && (
            <p className="mt-1 text-xs text-slate-500">حصة الحلاقين من الباقي المرحَّل ديناً تُضاف تلقائياً عند سداد الزبون.</p>
          )}
        </div>

        {pickerOpen && (
          <div className="space-y-2 rounded-lg border border-amber-300 bg-amber-50 p-3" data-testid="barber-picker">
            <p className="font-bold text-amber-900">⚠️ لا يوجد حلاق مسند لهذه العملية</p>
            <p>يمكنك إسناد الحلاق المنفّذ الآن لتحسب عمولته تلقائياً، أو المتابعة بدونه (سيرحَّل المبلغ للصندوق دون نسب لأي حلاق).</p>
            <label htmlFor="checkout-barber" className={labelClass}>إسناد الحلاق المنفّذ</label>
            <select id="checkout-barber" className={fieldClass} value={chosenBarber} onChange={(event) => setChosenBarber(event.target.value)}>
              <option value="">— اختر الحلاق —</option>
              <BarberOptions barbers={barbers} />
            </select>
            <div className="flex flex-wrap gap-2">
              {chosenBarber !== '' && (
                <button type="button" className={primaryButton} disabled={busy} onClick={assignAndSend}>
                  {busy ? 'جارٍ الإسناد...' : '✓ إسناد الحلاق ومتابعة القبض'}
                </button>
              )}
              <button type="button" className={secondaryButton} disabled={busy} onClick={send}>متابعة بدون حلاق</button>
              <button type="button" className={secondaryButton} disabled={busy}
                      onClick={() => {
                        setPickerOpen(false);
                        setChosenBarber('');
                      }}>
                عودة
              </button>
            </div>
          </div>
        )}

        <ErrorLine text={error === '' ? '' : `⚠️ ${error}`} />
        <DialogButtons confirmLabel={confirmLabel} onConfirm={confirm} onCancel={onClose} cancelDisabled={busy}
                       confirmDisabled={pickerOpen || busy || creditBlocked || (reasonRequired && reason.trim() === '')} />
      </div>
    </Modal>
  );
}

function FigureLine({ label, amount, strong = false, testId }: { readonly label: string; readonly amount: number; readonly strong?: boolean; readonly testId?: string }) {
  return (
    <div className={`flex justify-between gap-2 ${strong ? 'text-base font-bold' : ''}`}>
      <span>{label}</span>
      <span data-testid={testId}>{formatMoney(amount)}</span>
    </div>
  );
}
