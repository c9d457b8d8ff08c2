/* Adding or editing a barber: pay model, wage, commission, leave days, hours, break and work days. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { weekdayNames } from '../store/dates.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { TimePicker } from '../shell/kit/TimePicker.tsx';
import { barberDraft, barberNumberRanges, barberRecord, rateAfterModelSwitch, toggleWorkDay, type BarberDraft, type PayModel } from './barberDraft.ts';
import { typedNumber } from './formValues.ts';
import { choiceClass } from './staffUi.tsx';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

const modelLabels: readonly [PayModel, string][] = [
  ['commission', 'عمولة فقط'],
  ['daily', 'أجر يومي'],
  ['weekly', 'أجر أسبوعي'],
  ['monthly', 'أجر شهري'],
];

const wageLabels: Readonly<Record<Exclude<PayModel, 'commission'>, [string, string]>> = {
  daily: ['الأجر اليومي الثابت (ل.س)', 'يُحتسب الأساس = الأجر اليومي × أيام العمل المنجزة ضمن الفترة.'],
  weekly: [
    'الأجر الأسبوعي الثابت (ل.س)',
    'يُحتسب الأساس = الأجر الأسبوعي × عدد الأسابيع ضمن الفترة (كل أسبوع يبدأ من اليوم المحدد أدناه).',
  ],
  monthly: ['الأجر الشهري الثابت (ل.س)', 'يُحتسب الأساس = الأجر الشهري × عدد الأشهر ضمن الفترة.'],
};

const note = (text: string) => <p className="mt-1 text-xs text-slate-500">{text}</p>;

export function BarberForm({ barber, onClose }: { barber?: Row | undefined; onClose: () => void }) {
  const addBarber = useAppStore((s) => s.addBarber);
  const updateBarber = useAppStore((s) => s.updateBarber);
  const [draft, setDraft] = useState<BarberDraft>(() => barberDraft(barber));
  const [busy, run] = useBusyAction();
  const change = (changes: Partial<BarberDraft>) => setDraft((current) => ({ ...current, ...changes }));

  const pickModel = (payModel: PayModel) =>
    change({ payModel, commissionRate: String(rateAfterModelSwitch(payModel, typedNumber(draft.commissionRate, barberNumberRanges.commissionRate) ?? 0)) });

  const save = async () => {
    const record = barberRecord(draft, barber !== undefined);
    if (record === null) return;
    const saved = await run(() => (barber === undefined ? addBarber(record) : updateBarber(String(barber.id), record)));
    if (saved) onClose();
  };

  const wage = draft.payModel === 'commission' ? undefined : wageLabels[draft.payModel];
  return (
    <Modal title={barber === undefined ? 'إضافة حلاق' : 'تعديل حلاق'} onClose={onClose} wide>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2" data-testid="barber-form">
        <Field label="الاسم *">
          <input className={fieldClass} placeholder="اسم الحلاق" value={draft.name} onChange={(e) => change({ name: e.target.value })} />
        </Field>
        <Field label="الهاتف">
          <input className={fieldClass} dir="ltr" placeholder="09XXXXXXXX" value={draft.phone} onChange={(e) => change({ phone: e.target.value })} />
        </Field>
        <Field label="التخصص" className="sm:col-span-2">
          <input className={fieldClass} placeholder="مثال: قص رجالي" value={draft.specialty} onChange={(e) => change({ specialty: e.target.value })} />
        </Field>
        <div className="sm:col-span-2">
          <span className="mb-1 block text-sm font-bold text-slate-700">نظام التعويض</span>
          <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
            {modelLabels.map(([model, label]) => (
              <button key={model} type="button" data-model={model} aria-pressed={draft.payModel === model}
                      onClick={() => pickModel(model)} className={choiceClass(draft.payModel === model)}>
                {label}
              </button>
            ))}
          </div>
          {note('يمكن الجمع بين الأجر الثابت (يومي أو أسبوعي أو شهري) ونسبة عمولة تُضاف فوقه — أو الاقتصار على أحدهما.')}
        </div>
        {wage !== undefined && (
          <Field label={wage[0]}>
            <NumberInput range={barberNumberRanges.fixedWage} blank={0} placeholder="0" data-field="fixed_wage" value={draft.fixedWage}
                         onChange={(fixedWage) => change({ fixedWage })} />
            {note(wage[1])}
          </Field>
        )}
        {draft.payModel === 'weekly' && (
          <Field label="بداية أسبوع هذا الحلاق">
            <select className={fieldClass} value={draft.weekStartDay} onChange={(e) => change({ weekStartDay: Number(e.target.value) })}>
              {weekdayNames.map((name, day) => (
                <option key={name} value={day}>{name}</option>
              ))}
            </select>
            {note('يُحتسب الأجر الأسبوعي عن كل أسبوع يبدأ من هذا اليوم. أيام الغياب تُخصم بمعدل = الأجر الأسبوعي ÷ عدد أيام عمله المعيّنة.')}
          </Field>
        )}
        <Field label="نسبة العمولة على الخدمات (%)">
          <NumberInput range={barberNumberRanges.commissionRate} blank={0} data-field="commission_rate" value={draft.commissionRate}
                       onChange={(commissionRate) => change({ commissionRate })} />
          {note(
            draft.payModel === 'commission'
              ? 'يستلم الحلاق هذه النسبة من سعر كل خدمة مكتملة.'
              : 'تُضاف فوق الأجر الثابت عن كل خدمة مكتملة — اجعلها 0 إن لم توجد عمولة.',
          )}
        </Field>
        <Field label="رصيد الإجازات المدفوعة سنوياً (يوم)">
          <NumberInput range={barberNumberRanges.annualLeaveDays} blank={0} value={draft.annualLeaveDays}
                       onChange={(annualLeaveDays) => change({ annualLeaveDays })} />
          {note('عدد أيام الإجازة المدفوعة المستحقة للحلاق كل عام.')}
        </Field>
        <Field label="بداية الدوام">
          <TimePicker value={draft.startTime} minuteStep={15} hint={false} fill onChange={(startTime) => change({ startTime })} />
        </Field>
        <Field label="نهاية الدوام">
          <TimePicker value={draft.endTime} minuteStep={15} hint={false} fill onChange={(endTime) => change({ endTime })} />
        </Field>
        <Field label="استراحة (دقيقة)">
          <NumberInput range={barberNumberRanges.breakMinutes} blank={0} value={draft.breakMinutes}
                       onChange={(breakMinutes) => change({ breakMinutes })} />
        </Field>
        <div className="sm:col-span-2">
          <span className="mb-1 block text-sm font-bold text-slate-700">أيام العمل</span>
          <div className="flex flex-wrap gap-2">
            {weekdayNames.map((name, day) => (
              <button key={name} type="button" aria-pressed={draft.workDays.includes(day)} data-day={day}
                      onClick={() => change({ workDays: toggleWorkDay(draft.workDays, day) })}
                      className={choiceClass(draft.workDays.includes(day))}>
                {name}
              </button>
            ))}
          </div>
        </div>
        <Field label="ملاحظات" className="sm:col-span-2">
          <textarea rows={2} className={fieldClass} value={draft.notes} onChange={(e) => change({ notes: e.target.value })} />
        </Field>
      </div>
      <DialogButtons className="mt-5" confirmLabel={barber === undefined ? 'إضافة الحلاق' : 'حفظ التعديلات'} onConfirm={() => void save()}
                     onCancel={onClose} confirmDisabled={busy} />
    </Modal>
  );
}
