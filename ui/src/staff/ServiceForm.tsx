/* Adding or editing a service: category (with a new one added on the spot), price, duration, commission override. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { sypCurrency } from '../store/money.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, durationRange, percentRange } from '../shell/typedNumbers.ts';
import { typedNumber, withoutAbsent } from './formValues.ts';
import { DialogButtons } from '../shell/kit/dialogs.tsx';
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { secondaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';

export function ServiceForm({ service, onClose }: { service?: Row | undefined; onClose: () => void }) {
  const categories = useAppStore((s) => s.serviceCategories);
  const addService = useAppStore((s) => s.addService);
  const updateService = useAppStore((s) => s.updateService);
  const addCategory = useAppStore((s) => s.addCategory);
  const [name, setName] = useState(textOf(service?.name));
  const [categoryId, setCategoryId] = useState(textOf(service?.category_id));
  const [newCategory, setNewCategory] = useState('');
  const [price, setPrice] = useState(String(numberOf(service?.price)));
  const [duration, setDuration] = useState(String(numberOf(service?.duration_minutes, 30)));
  const override = service?.commission_override;
  const [commission, setCommission] = useState(typeof override === 'number' ? String(override) : '');
  const [busy, run] = useBusyAction();

  const createCategory = async () => {
    const text = newCategory.trim();
    if (text === '') return;
    await run(() => addCategory(text));
    setNewCategory('');
  };

  const save = async () => {
    const trimmed = name.trim();
    const typedPrice = typedNumber(price, amountRange);
    const typedDuration = typedNumber(duration, durationRange);
    const typedOverride = commission.trim() === '' ? null : typedNumber(commission, percentRange);
    if (trimmed === '' || typedPrice === null || !(typedPrice > 0) || typedDuration === null) return;
    if (typedOverride === null && commission.trim() !== '') return;
    const editing = service !== undefined;
    const record = withoutAbsent({
      name: trimmed,
      category_id: categoryId !== '' ? categoryId : editing ? null : undefined,
      price: typedPrice,
      currency: sypCurrency,
      duration_minutes: typedDuration,
      commission_override: typedOverride,
      is_active: true,
    });
    const saved = await run(() => (editing ? updateService(String(service.id), record) : addService(record)));
    if (saved) onClose();
  };

  return (
    <Modal title={service === undefined ? 'إضافة خدمة' : 'تعديل خدمة'} onClose={onClose}>
      <div className="space-y-4" data-testid="service-form">
        <Field label="اسم الخدمة *">
          <input className={fieldClass} placeholder="مثال: قص شعر رجالي" value={name} onChange={(e) => setName(e.target.value)} />
        </Field>
        <Field label="التصنيف">
          <select className={fieldClass} value={categoryId} onChange={(e) => setCategoryId(e.target.value)}>
            <option value="">بدون تصنيف</option>
            {categories.map((category) => (
              <option key={String(category.id)} value={String(category.id)}>{textOf(category.name)}</option>
            ))}
          </select>
        </Field>
        <div className="flex gap-2">
          <input className={fieldClass} placeholder="تصنيف جديد..." value={newCategory} onChange={(e) => setNewCategory(e.target.value)} />
          <button type="button" className={`${secondaryButton} shrink-0`} onClick={() => void createCategory()}>+ إضافة</button>
        </div>
        <div className="grid grid-cols-2 gap-4">
          <Field label="السعر (ل.س) *">
            <NumberInput range={amountRange} blank={0} value={price} onChange={setPrice} />
          </Field>
          <Field label="المدة (دقيقة)">
            <NumberInput range={durationRange} blank={0} value={duration} onChange={setDuration} />
          </Field>
        </div>
        <Field label="عمولة خاصة (%) — اترك فارغاً لاستخدام عمولة الحلاق">
          <NumberInput range={percentRange} placeholder="مثال: 50" value={commission} onChange={setCommission} />
        </Field>
      </div>
      <DialogButtons className="mt-5" confirmLabel={service === undefined ? 'إضافة' : 'حفظ'} onConfirm={() => void save()} onCancel={onClose} confirmDisabled={busy} />
    </Modal>
  );
}
