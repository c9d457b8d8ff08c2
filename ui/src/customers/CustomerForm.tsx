/*
 * Adding a customer or editing one. Used by the customers page and, in the
 * middle of a booking, by the booking dialog. A failed save leaves the form
 * open with what was typed.
 */
import { useState } from 'react';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { customerFormFields, customerFormValues, duplicatePhoneWarning, type CustomerFormValues } from './customerForm.ts';
import { fieldClass, labelClass } from '../shell/kit/fields.tsx';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface CustomerFormProps {
  readonly customer: Row | null;
  readonly onClose: () => void;
}

export function CustomerForm({ customer, onClose }: CustomerFormProps) {
  const barbers = useAppStore((s) => s.barbers);
  const addCustomer = useAppStore((s) => s.addCustomer);
  const updateCustomer = useAppStore((s) => s.updateCustomer);
  const [values, setValues] = useState<CustomerFormValues>(() => customerFormValues(customer));
  const [phoneWarning, setPhoneWarning] = useState<string | null>(null);
  const [saving, run] = useBusyAction();
  const dates = useReadableDates();
  const isNew = customer === null;

  const edit = (changes: Partial<CustomerFormValues>) => setValues((current) => ({ ...current, ...changes }));

  const editPhone = (phone: string) => {
    edit({ phone });
    const editedId = customer === null ? null : String(customer.id);
    setPhoneWarning(duplicatePhoneWarning(phone, useAppStore.getState().customers, editedId));
  };

  const save = () => {
    const fields = customerFormFields(values, isNew);
    if (fields === null || !dates.allReadable) return;
    void run(async () => {
      try {
        if (customer === null) await addCustomer(fields);
        else await updateCustomer(String(customer.id), fields);
      } catch {
        // The form stays open with its values; nothing else to tell.
        return;
      }
      onClose();
    });
  };

  return (
    <Modal title={isNew ? 'زبون جديد' : 'تعديل زبون'} onClose={onClose}>
      <div className="space-y-3" data-testid="customer-form">
        <div>
          <label htmlFor="customer-name" className={labelClass}>الاسم *</label>
          <input id="customer-name" className={fieldClass} placeholder="اسم الزبون" autoFocus value={values.name}
                 onChange={(event) => edit({ name: event.target.value })} />
        </div>
        <label className="flex cursor-pointer items-center gap-2 text-sm font-bold text-slate-700">
          <input type="checkbox" role="switch" checked={values.is_vip} onChange={(event) => edit({ is_vip: event.target.checked })} />
          ⭐ زبون مميّز (VIP)
        </label>
        <div>
          <label htmlFor="customer-phone" className={labelClass}>رقم الهاتف</label>
          <input id="customer-phone" dir="ltr" className={fieldClass} placeholder="09XXXXXXXX" value={values.phone}
                 onChange={(event) => editPhone(event.target.value)} />
          {phoneWarning !== null && <p className="mt-1 text-xs font-bold text-amber-700">{phoneWarning}</p>}
        </div>
        <div>
          <label htmlFor="customer-whatsapp" className={labelClass}>واتساب</label>
          <input id="customer-whatsapp" dir="ltr" className={fieldClass} placeholder="اختياري" value={values.whatsapp}
                 onChange={(event) => edit({ whatsapp: event.target.value })} />
        </div>
        <div>
          <label htmlFor="customer-barber" className={labelClass}>الحلاق المفضل</label>
          <select id="customer-barber" className={fieldClass} value={values.preferred_barber_id}
                  onChange={(event) => edit({ preferred_barber_id: event.target.value })}>
            <option value="">بدون تفضيل</option>
            {barbers.map((barber) => (
              <option key={String(barber.id)} value={String(barber.id)}>{String(barber.name)}</option>
            ))}
          </select>
        </div>
        <div className="grid grid-cols-2 gap-3">
          <div>
            <label htmlFor="customer-email" className={labelClass}>البريد الإلكتروني</label>
            <input id="customer-email" dir="ltr" className={fieldClass} placeholder="اختياري" value={values.email}
                   onChange={(event) => edit({ email: event.target.value })} />
          </div>
          <div>
            <span className={labelClass}>تاريخ الميلاد</span>
            <DateInput value={values.birthday} onChange={(birthday) => edit({ birthday })} className={fieldClass} hint={false} optional
                       onReadable={dates.reportFor('birthday')} />
          </div>
        </div>
        <div>
          <label htmlFor="customer-notes" className={labelClass}>ملاحظات</label>
          <textarea id="customer-notes" rows={2} className={`${fieldClass} resize-none`} placeholder="حساسية، تفضيلات..."
                    value={values.notes} onChange={(event) => edit({ notes: event.target.value })} />
        </div>
        <div className={`${dialogFoot} flex gap-2`}>
          <button type="button" className={`${primaryButton} flex-1`} disabled={saving} onClick={save}>{isNew ? 'إضافة' : 'حفظ'}</button>
          <button type="button" className={secondaryButton} onClick={onClose}>إلغاء</button>
        </div>
      </div>
    </Modal>
  );
}
