/* The salon's name and contact numbers, checked before any is stored. */
import { type ReactNode, useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { useAppStore } from '../store/index.ts';
import { SettingsCard, textField } from '../shell/kit/SettingsCard.tsx';
import { salonNumbersError } from './settingsRules.ts';
import type { ShowStatus } from './status.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { primaryButton } from '../shell/kit/buttons.ts';
import { makerName } from '../shell/makerName.ts';

const optional = <span className="font-normal text-gray-500">(اختياري)</span>;

function Field({ label, value, onChange, placeholder, phone = false, name }: {
  readonly label: ReactNode;
  readonly value: string;
  readonly onChange: (text: string) => void;
  readonly placeholder: string;
  readonly phone?: boolean;
  readonly name: string;
}) {
  return (
    <label className="block space-y-1">
      <span className="text-sm font-bold">{label}</span>
      <input className={textField} value={value} placeholder={placeholder} data-field={name}
             type={phone ? 'tel' : 'text'} inputMode={phone ? 'tel' : 'text'} dir={phone ? 'ltr' : undefined}
             onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export function SalonDetailsCard({ onStatus }: { readonly onStatus: ShowStatus }) {
  const [fields, setFields] = useState(() => {
    const s = useAppStore.getState();
    return { salonName: s.salonName, ownerName: s.ownerName, ownerMobile: s.ownerMobile, ownerWhatsapp: s.ownerWhatsapp, salonPhone: s.salonPhone };
  });
  const [saving, setSaving] = useState(false);
  const edit = (key: keyof typeof fields) => (text: string) => setFields((f) => ({ ...f, [key]: text }));

  const save = async () => {
    const refusal = salonNumbersError(fields);
    if (refusal !== null) {
      onStatus('err', refusal);
      return;
    }
    setSaving(true);
    try {
      const s = useAppStore.getState();
      await s.setSalonName(fields.salonName);
      await s.setOwnerName(fields.ownerName);
      await s.setOwnerMobile(fields.ownerMobile);
      await s.setOwnerWhatsapp(fields.ownerWhatsapp);
      await s.setSalonPhone(fields.salonPhone);
      onStatus('ok', 'تم حفظ بيانات الصالون');
    } catch (failure) {
      onStatus('err', failureText('تعذّر حفظ بيانات الصالون: ', failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <SettingsCard title="بيانات الصالون" testId="salon-details">
      <p className="text-sm text-gray-600">
        اسم الصالون يظهر في الفواتير والتقارير المطبوعة. بيانات التواصل اختيارية، وتُستخدم لتعبئة طلبات الدعم تلقائياً عند التواصل مع {makerName}.
      </p>
      <div className="grid gap-3 md:grid-cols-2">
        <Field name="salon_name" label="اسم الصالون" value={fields.salonName} onChange={edit('salonName')} placeholder="مثال: صالون الأناقة" />
        <Field name="owner_name" label={<>اسم صاحب الصالون {optional}</>} value={fields.ownerName} onChange={edit('ownerName')} placeholder="مثال: أبو خالد" />
        <Field name="owner_mobile" phone label={<>رقم موبايل صاحب الصالون {optional}</>} value={fields.ownerMobile} onChange={edit('ownerMobile')} placeholder="09XX XXX XXX" />
        <Field name="owner_whatsapp" phone label={<>رقم واتساب للتواصل {optional}</>} value={fields.ownerWhatsapp} onChange={edit('ownerWhatsapp')} placeholder="9639XXXXXXXX" />
        <div className="space-y-1 md:col-span-2">
          <Field name="salon_phone" phone label={<>رقم الصالون / واتساب {optional}</>} value={fields.salonPhone} onChange={edit('salonPhone')} placeholder="9639XXXXXXXX" />
          <p className="text-xs text-gray-500">يظهر في رسائل تذكير المواعيد التي تُرسلها للزبائن عبر واتساب كوسيلة للتواصل والتأكيد — مستقل عن رقم المالك ورقم الدعم.</p>
        </div>
      </div>
      <button type="button" className={primaryButton} disabled={saving} onClick={() => void save()}>حفظ بيانات الصالون</button>
      <Hint>تسجيل اسمك وأرقامك هنا يجعل رسائل طلب الدعم تصلنا مكتملة البيانات، فيكون الرد أسرع وأدق — ولا شيء منها إلزامي.</Hint>
    </SettingsCard>
  );
}
