/*
 * The salon's partners and their shares of the net profit. A stopped
 * partner stays listed but takes no share; deleting a partner leaves the
 * rows already paid to him in the cash box.
 */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { PageTitle } from '../shell/PageTitle.tsx';
import { PartnerFormDialog } from './PartnerFormDialog.tsx';
import { ProfitDistributionPanel } from './ProfitDistributionPanel.tsx';
import { activeShareSum, isActivePartner } from './profitDistribution.ts';
import { secondaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';
import { cardShadow } from '../shell/kit/cards.ts';

type Form = { readonly partner?: Row } | null;

function DeletePartnerDialog({ partner, onClose }: { partner: Row; onClose: () => void }) {
  const deletePartner = useAppStore((s) => s.deletePartner);
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    setBusy(true);
    try {
      await deletePartner(String(partner.id));
      onClose();
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal title="حذف الشريك" onClose={onClose}>
      <p className="mb-4">
        هل أنت متأكد من حذف الشريك «{textOf(partner.name)}» ({numberOf(partner.share_percent)}%)؟ تبقى حركات التوزيع السابقة محفوظة في الصندوق. لا يمكن التراجع.
      </p>
      <div className={`${dialogFoot} flex gap-2`}>
        <button type="button" disabled={busy} onClick={() => void confirm()}
                className="rounded-lg bg-red-600 px-4 py-2 font-bold text-white hover:bg-red-700 disabled:opacity-50">
          نعم، احذف
        </button>
        <button type="button" onClick={onClose} className={secondaryButton}>
          إلغاء
        </button>
      </div>
    </Modal>
  );
}

const iconButton = 'rounded-lg px-2 py-1 text-sm hover:bg-slate-100';

export function PartnersPage() {
  const partners = useAppStore((s) => s.partners);
  const updatePartner = useAppStore((s) => s.updatePartner);
  const [form, setForm] = useState<Form>(null);
  const [deleting, setDeleting] = useState<Row | null>(null);
  const shareSum = activeShareSum(partners);
  const over = shareSum > 100;

  return (
    <section className="p-6" data-page="partners">
      <PageTitle page="partners">
        <button type="button" onClick={() => setForm({})}
                className="ms-auto rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700">
          + إضافة شريك
        </button>
      </PageTitle>
      <p className="mb-4 text-slate-700" data-testid="share-sum">
        مجموع حصص الشركاء النشطين:{' '}
        <span className={over ? 'font-bold text-red-600' : 'font-bold'}>
          {shareSum}%{over && ' — تجاوز ١٠٠٪، راجع النسب'}
        </span>
      </p>

      {partners.length === 0 ? (
        <div className="rounded-xl border border-dashed border-slate-300 p-8 text-center text-slate-600">
          <div className="text-4xl">🤝</div>
          <p className="mt-2 font-bold">لا يوجد شركاء بعد</p>
          <p className="text-sm">أضف شريكاً وحدّد نسبته من صافي الربح ليظهر في التوزيع</p>
        </div>
      ) : (
        <ul className="space-y-2" data-testid="partners">
          {partners.map((partner) => {
            const active = isActivePartner(partner);
            const id = String(partner.id);
            return (
              <li key={id} className={`flex flex-wrap items-center gap-3 rounded-xl border border-slate-200 bg-white p-3 ${cardShadow}`}>
                <span className="font-bold">{textOf(partner.name)}</span>
                <span className="rounded-full bg-blue-100 px-2 py-0.5 text-sm text-blue-800">{numberOf(partner.share_percent)}%</span>
                {!active && <span className="rounded-full bg-slate-200 px-2 py-0.5 text-sm text-slate-700">موقوف</span>}
                {textOf(partner.phone) !== '' && <span dir="ltr" className="text-sm text-slate-500">{textOf(partner.phone)}</span>}
                {textOf(partner.notes) !== '' && <span className="text-sm text-slate-500">{textOf(partner.notes)}</span>}
                <span className="ms-auto flex gap-1">
                  {active ? (
                    <button type="button" title="إيقاف الشريك (لا يدخل التوزيع)" className={iconButton}
                            onClick={() => void updatePartner(id, { is_active: 0 })}>
                      إيقاف
                    </button>
                  ) : (
                    <button type="button" title="تفعيل الشريك" className={iconButton}
                            onClick={() => void updatePartner(id, { is_active: 1 })}>
                      تفعيل
                    </button>
                  )}
                  <button type="button" title="تعديل" className={iconButton} onClick={() => setForm({ partner })}>✏️</button>
                  <button type="button" title="حذف" className={iconButton} onClick={() => setDeleting(partner)}>🗑️</button>
                </span>
              </li>
            );
          })}
        </ul>
      )}

      {partners.some(isActivePartner) && <ProfitDistributionPanel />}
      {form !== null && <PartnerFormDialog partner={form.partner} onClose={() => setForm(null)} />}
      {deleting !== null && <DeletePartnerDialog partner={deleting} onClose={() => setDeleting(null)} />}
    </section>
  );
}
