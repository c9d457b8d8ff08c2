/* Adding a partner or editing one: name, share of the net profit, phone, notes. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/moneyRows.ts';
import { Modal } from '../shell/Modal.tsx';

export interface PartnerFormDialogProps {
  readonly partner?: Row | undefined;
  readonly onClose: () => void;
}

const field = 'w-full rounded-lg border border-slate-300 px-3 py-2';
const label = 'mb-1 block text-sm font-bold text-slate-700';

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
    const percent = Number(share);
    if (name.trim() === '') return setError('أدخل اسم الشريك');
    if (share.trim() === '' || !Number.isFinite(percent) || percent < 0 || percent > 100) {
      return setError('النسبة يجب أن تكون بين ٠ و ١٠٠');
    }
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
    } catch {
      setError('تعذّر الحفظ — حاول مجدداً');
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal title={partner ? 'تعديل شريك' : 'إضافة شريك'} onClose={onClose}>
      <div className="space-y-3">
        <label className="block">
          <span className={label}>اسم الشريك *</span>
          <input className={field} placeholder="الاسم الكامل" value={name} onChange={(e) => setName(e.target.value)} data-field="name" />
        </label>
        <label className="block">
          <span className={label}>نسبة الشريك من صافي الربح * (%)</span>
          <input className={field} type="number" min={0} max={100} step={0.5} dir="ltr" value={share}
                 onChange={(e) => setShare(e.target.value)} data-field="share" />
        </label>
        <label className="block">
          <span className={label}>الهاتف</span>
          <input className={field} dir="ltr" placeholder="اختياري" value={phone} onChange={(e) => setPhone(e.target.value)} />
        </label>
        <label className="block">
          <span className={label}>ملاحظات</span>
          <input className={field} placeholder="اختياري" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </label>
        {error !== '' && <p className="text-sm text-red-600" role="alert">{error}</p>}
        <div className="flex gap-2 pt-2">
          <button type="button" disabled={busy} onClick={() => void save()}
                  className="rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700 disabled:opacity-50">
            {busy ? 'جارٍ الحفظ…' : partner ? 'حفظ التعديلات' : 'إضافة'}
          </button>
          <button type="button" onClick={onClose} className="rounded-lg border border-slate-300 px-4 py-2 hover:bg-slate-100">
            إلغاء
          </button>
        </div>
      </div>
    </Modal>
  );
}
