/* Archiving hides a customer from booking while every record stays; it is undone from the archive tab. */
import { useState } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import type { CustomerRecord } from '../store/index.ts';
import { CancelButton, dialogFoot } from '../shell/kit/dialogs.tsx';

export function ArchiveCustomerDialog({ customer, onClose }: { readonly customer: CustomerRecord; readonly onClose: () => void }) {
  const [reason, setReason] = useState('');
  const [busy, setBusy] = useState(false);

  const archive = async () => {
    setBusy(true);
    try {
      await useAppStore.getState().archiveCustomer(String(customer.id), reason);
      onClose();
    } catch {
      // The dialog stays open with what was typed; the list is unchanged.
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal title="🗄️ أرشفة زبون" onClose={() => !busy && onClose()}>
      <div data-testid="archive-dialog" className="space-y-3 text-sm">
        <p>ستؤرشف الزبون «{String(customer.name ?? '')}».</p>
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 leading-relaxed text-amber-900">
          الأرشفة <b>آمنة وقابلة للتراجع</b>: يختفي الزبون من قوائم الحجز واختيار الزبائن، لكن كل مواعيده وديونه وسجله تبقى محفوظة كما هي. يمكنك إخراجه من تبويب «الأرشيف» في أي وقت.
        </div>
        <label className="block">
          <span className="mb-1 block font-bold text-slate-700">سبب الأرشفة (اختياري)</span>
          <input
            value={reason}
            onChange={(event) => setReason(event.target.value)}
            placeholder="مثال: سافر، انقطع عن الحضور، طلب عدم التواصل..."
            className="w-full rounded-lg border border-slate-300 px-3 py-2"
          />
        </label>
        <div className={`${dialogFoot} flex gap-2`}>
          <button
            type="button"
            disabled={busy}
            onClick={() => void archive()}
            className="rounded-lg bg-amber-600 px-4 py-2 font-bold text-white hover:bg-amber-700 disabled:opacity-60"
          >
            {busy ? 'جارٍ الأرشفة...' : 'نعم، أرشف الزبون'}
          </button>
          <CancelButton onClose={onClose} disabled={busy} />
        </div>
      </div>
    </Modal>
  );
}
