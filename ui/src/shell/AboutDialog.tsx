/* About the program and its maker, with the maker's configured contacts. */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { appTitle, appTitleLatin } from './appTitle.ts';
import makerLogoUrl from './assets/tarnwick-logo.png';
import { contactLinks, makerContacts } from './makerContacts.ts';
import { dialogFoot } from './kit/dialogs.tsx';
import { Modal } from './kit/Modal.tsx';
import { ProductCatalogueDialog } from './ProductCatalogueDialog.tsx';
import { makerName, makerNameLatin } from './makerName.ts';

export const makerSlogan = 'برمجيات عربية تفهم عملك وتكبر معه.';
export const makerServices = ['تطبيقات سطح المكتب', 'تطبيقات الهاتف', 'مواقع وأنظمة الويب', 'أنظمة نقاط البيع', 'الدعم الفني والتدريب'];

const contacts = contactLinks(makerContacts);

export function AboutDialog({ onClose }: { readonly onClose: () => void }) {
  const appVersion = useAppStore((s) => s.appVersion);
  const openExternalUrl = useAppStore((s) => s.openExternalUrl);
  const [catalogueOpen, setCatalogueOpen] = useState(false);

  return (
    <>
      <Modal title="حول التطبيق" onClose={onClose} wide>
        <div className="space-y-4 text-sm" data-testid="about-dialog">
          <div className="text-center">
            <p className="text-lg font-bold">{appTitle} — {appTitleLatin}</p>
            <p className="text-slate-600">نظام متكامل لإدارة المواعيد والحلاقين والحسابات في صالونات الحلاقة.</p>
            <p>الإصدار <span dir="ltr">{appVersion}</span></p>
          </div>

          <div className="flex items-center gap-3 rounded-lg bg-slate-50 p-3">
            <img src={makerLogoUrl} alt={`${makerName} — ${makerNameLatin}`} className="h-14 w-14 rounded-lg object-contain" />
            <div className="flex-1">
              <p className="font-bold">{makerName} — {makerNameLatin}</p>
              <p className="text-slate-600">{makerSlogan}</p>
            </div>
            <button type="button" onClick={() => setCatalogueOpen(true)}
                    className="rounded-lg bg-violet-600 px-3 py-1.5 font-bold text-white hover:bg-violet-700">
              🚀 منتجاتنا الأخرى — استعرضها من هنا
            </button>
          </div>

          <div>
            <p className="mb-1 font-bold">خدماتنا</p>
            <div className="flex flex-wrap gap-1">
              {makerServices.map((s) => <span key={s} className="rounded-full bg-blue-50 px-3 py-1 text-blue-800">{s}</span>)}
            </div>
          </div>

          {(contacts.length > 0 || makerContacts.address !== '') && (
            <div>
              <p className="mb-1 font-bold">تواصل معنا</p>
              <div className="grid grid-cols-2 gap-2">
                {contacts.map((c) => (
                  <button key={c.label} type="button" title={c.url} onClick={() => void openExternalUrl(c.url)}
                          className="flex items-center gap-2 rounded-lg border border-slate-200 px-3 py-2 text-start hover:bg-slate-50">
                    <span aria-hidden="true">{c.icon}</span>
                    <span className="font-bold">{c.label}</span>
                    <span dir="ltr" className="flex-1 truncate text-end text-slate-600">{c.value}</span>
                  </button>
                ))}
              </div>
              {makerContacts.address !== '' && (
                <p className="mt-2 flex gap-2"><span aria-hidden="true">📍</span><span className="font-bold">العنوان</span><span>{makerContacts.address}</span></p>
              )}
            </div>
          )}

          <div className={dialogFoot}>
            <button type="button" onClick={onClose} className="w-full rounded-lg bg-slate-800 py-2 font-bold text-white hover:bg-slate-900">إغلاق</button>
          </div>
        </div>
      </Modal>
      {catalogueOpen && <ProductCatalogueDialog onClose={() => setCatalogueOpen(false)} />}
    </>
  );
}
