/* Adding a partner or editing one: name, share of the net profit, phone, notes. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { percentRange, readNumberIn } from '../shell/typedNumbers.ts';
import { errorLineClass, fieldClass, labelClass } from '../shell/kit/fields.tsx';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';
import { failedText } from '../shell/kit/errorText.ts';
import { saveFailed } from './cashUi.tsx';

export interface PartnerFormDialogProps {
  readonly partner?: Row | undefined;
  readonly onClose: () => void;
}


export function PartnerFormDialog({ partner, onClose }: PartnerFormDialogProps) {
  const addPartner = useAppStore((s) => s.addPartner);
  const updatePartner = useAppStore((s) => s.updatePartner);
  const [name, setName] = useState(textOf(partner?.name));
  const [share, setShare] = useState(String(numberOf(partner?.share_percent)));
  const [phone, setPhone] = useState(textOf(partner?.phone));
  const [notes, setNotes] = useState(textOf(partner?.notes));
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const save = async () => {
    const percent = readNumberIn(share, percentRange);
    if (name.trim() === '') return setError('أدخل اسم الشريك');
    if (percent === null) return setError('النسبة يجب أن تكون بين ٠ و ١٠٠');
    const base = { name: name.trim(), share_percent: percent };
    // An emptied field clears the stored value; a new partner just leaves it out.
    const given = (text: string) => (text.trim() === '' ? null : text.trim());
    setError('');
    setBusy(true);
    try {
      if (partner) await updatePartner(String(partner.id), { ...base, phone: given(phone), notes: given(notes) });
      else
        await addPartner({
          ...base,
          ...(phone.trim() !== '' ? { phone: phone.trim() } : {}),
          ...(notes.trim() !== '' ? { notes: notes.trim() } : {}),
        });
      onClose();
    } catch (failure) {
      setError(failedText(saveFailed, failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal title={partner ? 'تعديل شريك' : 'إضافة شريك'} onClose={onClose}>
      <div className="space-y-3">
        <label className="block">
          <span className={labelClass}>اسم الشريك *</span>
          <input className={fieldClass} placeholder="الاسم الكامل" value={name} onChange={(e) => setName(e.target.value)} data-field="name" />
        </label>
        <label className="block">
          <span className={labelClass}>نسبة الشريك من صافي الربح * (%)</span>
          <NumberInput range={percentRange} required dir="ltr" value={share} onChange={setShare} data-field="share" />
        </label>
        <label className="block">
          <span className={labelClass}>الهاتف</span>
          <input className={fieldClass} dir="ltr" placeholder="اختياري" value={phone} onChange={(e) => setPhone(e.target.value)} />
        </label>
        <label className="block">
          <span className={labelClass}>ملاحظات</span>
          <input className={fieldClass} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </label>
        {error !== '' && <p className={errorLineClass} role="alert">{error}</p>}
        <div className={`${dialogFoot} flex gap-2`}>
          <button type="button" disabled={busy} onClick={() => void save()}
                  className={primaryButton}>
            {busy ? 'جارٍ الحفظ…' : partner ? 'حفظ التعديلات' : 'إضافة'}
          </button>
          <button type="button" onClick={onClose} className={secondaryButton}>
            إلغاء
          </button>
        </div>
      </div>
    </Modal>
  );
}
