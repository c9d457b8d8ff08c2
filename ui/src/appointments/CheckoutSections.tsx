/*
 * The sections of the checkout dialog: the correction notice and reason, the
 * visit's lines, the discount, the carried credit, the payment with what is
 * paid over or under, the barbers' shares and the barber picker. Each shows
 * the figures it is given (from checkoutRules.ts) and reports the user's
 * edits; the dialog keeps the state and sends.
 */
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, readNumberIn } from '../shell/typedNumbers.ts';
import { useState } from 'react';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { Hint } from '../shell/Hint.tsx';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { fieldClass, labelClass } from '../shell/kit/fields.tsx';
import { useScrolledIntoView } from '../shell/kit/useScrolledIntoView.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { sypCurrency } from '../store/money.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { paymentMethodLabels, type PaymentMethod } from '../store/vocabulary.ts';
import { BarberSelect } from '../staff/BarberSelect.tsx';
import { commissionPreview, type CheckoutFields, type CheckoutTotals } from './checkoutRules.ts';

/** The dialog's fields: the rule's input and the amount as typed. */
export type CheckoutForm = CheckoutFields & { readonly amountText: string };
export type EditCheckout = (changes: Partial<CheckoutForm>) => void;

const methods = Object.keys(paymentMethodLabels) as PaymentMethod[];

/** A typed amount: empty, negative or not a number counts as 0; above `max` counts as `max`. */
function typedAmount(text: string, max = Infinity): number {
  return Math.min(readNumberIn(text, amountRange) ?? 0, max);
}

function FigureLine({ label, amount, strong = false, testId }: { readonly label: string; readonly amount: number; readonly strong?: boolean; readonly testId?: string }) {
  return (
    <div className={`flex justify-between gap-2 ${strong ? 'text-base font-bold' : ''}`}>
      <span>{label}</span>
      <span data-testid={testId}>{formatMoney(amount)}</span>
    </div>
  );
}

export function CorrectionNotice() {
  return (
    <p className="rounded-lg bg-amber-50 px-3 py-2 leading-relaxed text-amber-900">
      ✏️ وضع التصحيح: عند الحفظ يُعكس القبض القديم بالكامل (الدفعات، الدين غير المسدد، العمولات، إحصائيات الزبون) ثم يُعاد
      التطبيق بالقيم الجديدة. العملات الأجنبية تُحتسب بسعر الصرف الحالي.
    </p>
  );
}

/** Asked when the visit's debt has repayments: the correction settles them again. */
export function CorrectionReason({ repaid, reason, onReason }: { readonly repaid: number; readonly reason: string; readonly onReason: (reason: string) => void }) {
  return (
    <div className="space-y-2 rounded-lg border border-blue-200 bg-blue-50 p-3">
      <p className="leading-relaxed text-blue-900">
        💡 دين هذا الموعد سُدّد منه {formatMoney(repaid)} فعلاً. التصحيح هنا يعمل بمسار «تصحيح مع تسوية»: يُعاد بناء القبض
        بالقيم الجديدة، وتُحفظ السدادات الفعلية وتُعاد تطبيقها تلقائياً على الدين المصحّح بنفس تواريخها وأسعار صرفها، مع إعادة
        احتساب حصص الحلاقين وحركات الصندوق — فلا يضيع مالٌ محصَّل ولا يحدث ازدواج.
      </p>
      <label htmlFor="checkout-reason" className={labelClass}>سبب التصحيح (مطلوب) *</label>
      <input id="checkout-reason" className={fieldClass} placeholder="مثال: خطأ في الخصم المسجَّل عند القبض" value={reason}
             onChange={(event) => onReason(event.target.value)} />
    </div>
  );
}

export function VisitLines({ rows, subtotal }: { readonly rows: readonly Row[]; readonly subtotal: number }) {
  const services = useAppStore((s) => s.services);
  const barbers = useAppStore((s) => s.barbers);
  return (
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
  );
}

export function DiscountSection({ discount, subtotal, due, edit }: { readonly discount: number; readonly subtotal: number; readonly due: number; readonly edit: EditCheckout }) {
  return (
    <>
      <div className="space-y-1">
        <label htmlFor="checkout-discount" className={labelClass}>الخصم (ل.س)</label>
        <input id="checkout-discount" type="number" min={0} max={subtotal} className={fieldClass} value={discount}
               onChange={(event) => edit({ discount: typedAmount(event.target.value, subtotal) })} />
        <Hint>الخصم يُنقص المبلغ المطلوب قبضه ويُوثَّق في إيراد اليوم — اتركه صفراً إن لم يكن هناك خصم.</Hint>
      </div>
      <FigureLine label="المبلغ المطلوب" amount={due} strong testId="checkout-due" />
    </>
  );
}

/** The customer's carried credit and how much of it this visit uses; shown while there is some. */
export function CreditSection({ available, creditAsked, totals, edit }: {
  readonly available: number;
  readonly creditAsked: number;
  readonly totals: CheckoutTotals;
  readonly edit: EditCheckout;
}) {
  if (available <= 0) return null;
  const most = Math.min(available, totals.due);
  return (
    <div className="space-y-2 rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="checkout-credit">
      <FigureLine label="للزبون رصيد دائن" amount={available} />
      <label htmlFor="checkout-credit-asked" className={labelClass}>
        استخدم من الرصيد لهذا الموعد (ل.س) — أقصى الممكن {formatMoney(most)}
      </label>
      <input id="checkout-credit-asked" type="number" min={0} className={fieldClass} value={creditAsked}
             onChange={(event) => edit({ creditAsked: typedAmount(event.target.value, most) })} />
      <p className="text-xs leading-relaxed text-emerald-900">
        الرصيد المُستهلَك يموّل خدمةً تُؤدّى الآن، فيدخل في إيراد اليوم وتُحتسب عليه عمولة الحلاق المنفّذ — ولا يُدفع نقداً مرةً
        أخرى. المتبقّى بعده يُقبض نقداً: {formatMoney(totals.rest)}.
      </p>
    </div>
  );
}

/** Currency, method and amount paid, then what is paid over (tip, credit) or under (debt or forgiven). */
export function PaymentSection({ fields, totals, rate, holdsCredit, edit }: {
  readonly fields: CheckoutForm;
  readonly totals: CheckoutTotals;
  readonly rate: number;
  readonly holdsCredit: boolean;
  readonly edit: EditCheckout;
}) {
  const currencies = useAppStore((s) => s.currencies);
  const foreign = fields.currency !== sypCurrency;
  return (
    <>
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
        <NumberInput id="checkout-amount" range={amountRange} placeholder={String(totals.dueInCurrency)}
                     value={fields.amountText} onChange={(text) => edit({ amountText: text, amount: typedAmount(text) })} />
      </div>

      {totals.overpaid > 0 && (
        <div className="space-y-2 rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-testid="checkout-overpaid">
          <FigureLine label="المبلغ الزائد عن المطلوب" amount={totals.overpaid} />
          {holdsCredit && (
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
    </>
  );
}

/** Each barber's share of what is paid now; `debtShareLater` when a debt carries the rest of it. */
export function CommissionShares({ rows, paidRatio, debtShareLater }: { readonly rows: readonly Row[]; readonly paidRatio: number; readonly debtShareLater: boolean }) {
  const barbers = useAppStore((s) => s.barbers);
  const shares = commissionPreview(rows, barbers, paidRatio);
  return (
    <div className="rounded-lg bg-slate-50 p-3" data-testid="checkout-commissions">
      <p className="mb-1 text-slate-600">عمولات الحلاقين (على قيمة الخدمة المؤدّاة + الإكرامية، دون الرصيد المُرحَّل):</p>
      {shares.map((share) => (
        <div key={share.barberId}>{share.name}: {formatMoney(share.amount)}</div>
      ))}
      {debtShareLater && (
        <p className="mt-1 text-xs text-slate-500">حصة الحلاقين من الباقي المرحَّل ديناً تُضاف تلقائياً عند سداد الزبون.</p>
      )}
    </div>
  );
}

export interface BarberPickerProps {
  readonly busy: boolean;
  readonly onAssign: (barberId: string) => void;
  readonly onSkip: () => void;
  readonly onBack: () => void;
}

/** Offered on confirming a visit that no barber carries out; it holds the confirm button until answered, so it opens in sight. */
export function BarberPicker({ busy, onAssign, onSkip, onBack }: BarberPickerProps) {
  const [chosen, setChosen] = useState('');
  const picker = useScrolledIntoView<HTMLDivElement>(true);
  return (
    <div ref={picker} className="space-y-2 rounded-lg border border-amber-300 bg-amber-50 p-3" data-testid="barber-picker">
      <p className="font-bold text-amber-900">⚠️ لا يوجد حلاق مسند لهذه العملية</p>
      <p>يمكنك إسناد الحلاق المنفّذ الآن لتحسب عمولته تلقائياً، أو المتابعة بدونه (سيرحَّل المبلغ للصندوق دون نسب لأي حلاق).</p>
      <label htmlFor="checkout-barber" className={labelClass}>إسناد الحلاق المنفّذ</label>
      <BarberSelect id="checkout-barber" none="— اختر الحلاق —" value={chosen} onChange={setChosen} />
      <div className="flex flex-wrap gap-2">
        {chosen !== '' && (
          <button type="button" className={primaryButton} disabled={busy} onClick={() => onAssign(chosen)}>
            {busy ? 'جارٍ الإسناد...' : '✓ إسناد الحلاق ومتابعة القبض'}
          </button>
        )}
        <button type="button" className={secondaryButton} disabled={busy} onClick={onSkip}>متابعة بدون حلاق</button>
        <button type="button" className={secondaryButton} disabled={busy} onClick={onBack}>
          عودة
        </button>
      </div>
    </div>
  );
}
