/* A package of services at one price, in any currency; stored in pounds at the rate of the moment. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { amountInSyp, sypCurrency } from '../store/money.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, durationRange } from '../shell/typedNumbers.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { optionalText, typedNumber } from './formValues.ts';
import { packageProblem, packageRate } from './packageDraft.ts';
import { choiceClass, CurrencyField } from './staffUi.tsx';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

export function PackageForm({ pkg, onClose }: { pkg?: Row | undefined; onClose: () => void }) {
  const services = useAppStore((s) => s.services);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const packageItems = useAppStore((s) => s.packageItems);
  const addPackage = useAppStore((s) => s.addPackage);
  const updatePackage = useAppStore((s) => s.updatePackage);
  const [name, setName] = useState(textOf(pkg?.name));
  const [price, setPrice] = useState(String(numberOf(pkg?.orig_amount, numberOf(pkg?.price))));
  const [currency, setCurrency] = useState(textOf(pkg?.currency) || sypCurrency);
  const [duration, setDuration] = useState(String(numberOf(pkg?.duration_minutes, 60)));
  const [notes, setNotes] = useState(textOf(pkg?.notes));
  const [serviceIds, setServiceIds] = useState<string[]>(() =>
    packageItems.filter((item) => pkg !== undefined && item.package_id === pkg.id).map((item) => String(item.service_id)),
  );
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, run] = useBusyAction();

  const rate = packageRate(currency, exchangeRates);
  const figures = { price: typedNumber(price, amountRange), duration: typedNumber(duration, durationRange) };
  const typedPrice = figures.price ?? 0;
  const sypValue = amountInSyp(typedPrice, currency, rate);
  const listTotal = services
    .filter((service) => serviceIds.includes(String(service.id)))
    .reduce((sum, service) => sum + numberOf(service.price), 0);

  const toggle = (id: string) =>
    setServiceIds((current) => (current.includes(id) ? current.filter((other) => other !== id) : [...current, id]));

  const save = async () => {
    const reason = packageProblem(name, serviceIds, currency, rate, figures);
    setProblem(reason);
    if (reason !== null || figures.duration === null) return;
    const notesValue = optionalText(notes, pkg !== undefined);
    const fields = {
      name: name.trim(),
      price: typedPrice,
      currency,
      exchange_rate: rate,
      duration_minutes: figures.duration,
      ...(notesValue === undefined ? {} : { notes: notesValue }),
      service_ids: serviceIds,
    };
    const saved = await run(() => (pkg === undefined ? addPackage(fields) : updatePackage(String(pkg.id), fields)));
    if (saved) onClose();
  };

  return (
    <Modal title={pkg === undefined ? 'باقة جديدة' : 'تعديل الباقة'} onClose={onClose} wide>
      <div className="space-y-4" data-testid="package-form">
        <Field label="اسم الباقة *">
          <input autoFocus className={fieldClass} placeholder="مثال: باقة العريس الكاملة" value={name} onChange={(e) => setName(e.target.value)} />
        </Field>
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-3">
          <Field label="السعر *">
            <NumberInput range={amountRange} blank={0} value={price} onChange={setPrice} />
          </Field>
          <CurrencyField value={currency} onChange={setCurrency} />
          <Field label="المدة (دقيقة)">
            <NumberInput range={durationRange} blank={0} value={duration} onChange={setDuration} />
          </Field>
        </div>
        {currency !== sypCurrency && (
          rate > 0 ? (
            <p className="rounded-lg bg-blue-50 p-2 text-sm text-blue-800">
              {`سعر الصرف الحالي: 1 ${currency} = ${formatMoney(rate)} · تُسجَّل الباقة في الدفاتر بالليرة: ${formatMoney(sypValue)} وتظهر أيضاً بعملة الأصل ${formatMoney(typedPrice, currency)}.`}
            </p>
          ) : (
            <p className="rounded-lg bg-amber-50 p-2 text-sm text-amber-800">
              {`⚠️ لم يُضبط سعر صرف ${currency} بعد — حدّده في «الإعدادات ← العملات وأسعار الصرف» ثم عد هنا، وإلا فلا يمكن حفظ الباقة بعملة أجنبية (حتّى لا تُسعَّر خاطئةً بالليرة).`}
            </p>
          )
        )}
        <div>
          <span className="mb-1 block text-sm font-bold text-slate-700">الخدمات المشمولة *</span>
          <div className="grid grid-cols-2 gap-2 sm:grid-cols-3">
            {services.map((service) => {
              const id = String(service.id);
              return (
                <button key={id} type="button" aria-pressed={serviceIds.includes(id)} onClick={() => toggle(id)}
                        className={`${choiceClass(serviceIds.includes(id))} text-right`}>
                  <div>{textOf(service.name)}</div>
                  <div className="text-xs opacity-80">{formatMoney(numberOf(service.price))}</div>
                </button>
              );
            })}
          </div>
        </div>
        {serviceIds.length > 0 && (
          <div className="rounded-lg bg-slate-50 p-2 text-sm">
            <div>قيمة الخدمات منفردة: {formatMoney(listTotal)}</div>
            <div className="font-bold">سعر الباقة: {formatMoneyWithOriginal(sypValue, typedPrice, currency)}</div>
          </div>
        )}
        <Field label="ملاحظات">
          <input className={fieldClass} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        {problem !== null && <p className="text-sm text-red-600" role="alert">{problem}</p>}
      </div>
      <DialogButtons className="mt-5" confirmLabel={pkg === undefined ? 'إنشاء الباقة' : 'حفظ التعديلات'} onConfirm={() => void save()} onCancel={onClose} confirmDisabled={busy} />
    </Modal>
  );
}
