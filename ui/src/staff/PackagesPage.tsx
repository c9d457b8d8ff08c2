/* The active packages with their services still offered, their duration and price. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { formatDuration } from '../store/time.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { PackageForm } from './PackageForm.tsx';
import { cardClass, EmptyState } from './staffUi.tsx';
import { ConfirmActionDialog } from '../shell/kit/ConfirmActionDialog.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';

export function PackagesPage() {
  const packages = useAppStore((s) => s.packages);
  const packageItems = useAppStore((s) => s.packageItems);
  const services = useAppStore((s) => s.services);
  const deletePackage = useAppStore((s) => s.deletePackage);
  const [editing, setEditing] = useState<{ pkg?: Row } | null>(null);
  const [deleting, setDeleting] = useState<Row | null>(null);

  const servicesOf = (pkg: Row): Row[] =>
    packageItems
      .filter((item) => item.package_id === pkg.id)
      .flatMap((item) => services.filter((service) => service.id === item.service_id));

  return (
    <section className="p-6" data-page="packages">
      <PageTitle page="packages">
        <span className="text-sm text-slate-500">{packages.length} باقة نشطة</span>
        <button type="button" className={`${primaryButton} ms-auto`} onClick={() => setEditing({})}>+ باقة جديدة</button>
      </PageTitle>
      {packages.length === 0 ? (
        <EmptyState icon="🎁" text="لا توجد باقات بعد — أنشئ أول باقة تجمع عدة خدمات بسعر مخفض" />
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {packages.map((pkg) => {
            const included = servicesOf(pkg);
            const listTotal = included.reduce((sum, service) => sum + numberOf(service.price), 0);
            const price = numberOf(pkg.price);
            return (
              <div key={String(pkg.id)} className={cardClass} data-package={textOf(pkg.name)}>
                <div className="flex items-start justify-between gap-2">
                  <h3 className="font-bold text-slate-800">{textOf(pkg.name)}</h3>
                  <div className="flex gap-1">
                    <button type="button" title="تعديل" aria-label="تعديل" onClick={() => setEditing({ pkg })}>✏️</button>
                    <button type="button" title="حذف" aria-label="حذف" onClick={() => setDeleting(pkg)}>🗑️</button>
                  </div>
                </div>
                <div className="mt-2 flex flex-wrap gap-1">
                  {included.map((service) => (
                    <span key={String(service.id)} className="rounded-full bg-slate-100 px-2 py-0.5 text-xs">{textOf(service.name)}</span>
                  ))}
                </div>
                {textOf(pkg.notes) !== '' && <p className="mt-2 text-sm text-slate-600">{textOf(pkg.notes)}</p>}
                <p className="mt-2 text-sm text-slate-600">⏱ {formatDuration(numberOf(pkg.duration_minutes))}</p>
                <p className="mt-1 font-bold text-emerald-700">
                  {listTotal > price && <s className="me-2 font-normal text-slate-400">{formatMoney(listTotal)}</s>}
                  {formatMoneyWithOriginal(price, numberOf(pkg.orig_amount, price), textOf(pkg.currency))}
                </p>
              </div>
            );
          })}
        </div>
      )}
      {editing !== null && <PackageForm pkg={editing.pkg} onClose={() => setEditing(null)} />}
      {deleting !== null && (
        <ConfirmActionDialog title="حذف الباقة" confirmLabel="نعم، احذف" danger onClose={() => setDeleting(null)}
                       onConfirm={() => deletePackage(String(deleting.id))}>
          <p>{`هل أنت متأكد من حذف باقة «${textOf(deleting.name)}»؟ سيتم إخفاؤها من الاختيار.`}</p>
        </ConfirmActionDialog>
      )}
    </section>
  );
}
