/* The active services, filtered by category, each with price, duration and any commission override. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { formatDuration } from '../store/time.ts';
import { sypCurrency } from '../store/money.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { ServiceForm } from './ServiceForm.tsx';
import { cardClass, choiceClass, EmptyState } from './staffUi.tsx';
import { primaryButton, smallButton } from '../shell/kit/buttons.ts';

export function ServicesPage() {
  const services = useAppStore((s) => s.services);
  const categories = useAppStore((s) => s.serviceCategories);
  const deleteService = useAppStore((s) => s.deleteService);
  const [filter, setFilter] = useState<string | null>(null);
  const [editing, setEditing] = useState<{ service?: Row } | null>(null);

  const shown = filter === null ? services : services.filter((service) => service.category_id === filter);
  const stop = (service: Row) => {
    if (window.confirm('إيقاف هذه الخدمة؟')) void deleteService(String(service.id)).catch(() => undefined);
  };

  return (
    <section className="p-6" data-page="services">
      <PageTitle page="services">
        <button type="button" className={`${primaryButton} ms-auto`} onClick={() => setEditing({})}>+ إضافة خدمة</button>
      </PageTitle>
      <div className="mb-4 flex flex-wrap gap-2">
        <button type="button" className={choiceClass(filter === null)} onClick={() => setFilter(null)}>الكل</button>
        {categories.map((category) => (
          <button key={String(category.id)} type="button" className={choiceClass(filter === category.id)}
                  onClick={() => setFilter(String(category.id))}>
            {textOf(category.name)}
          </button>
        ))}
      </div>
      {shown.length === 0 ? (
        <EmptyState icon="✂️" text="لا توجد خدمات. أضف خدمات الصالون." />
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((service) => {
            const category = nameOf(categories, service.category_id);
            const override = service.commission_override;
            return (
              <div key={String(service.id)} className={cardClass} data-service={textOf(service.name)}>
                <div className="flex items-start justify-between gap-2">
                  <h3 className="font-bold text-slate-800">{textOf(service.name)}</h3>
                  {category !== undefined && <span className="rounded-full bg-purple-100 px-2 py-0.5 text-xs text-purple-800">{category}</span>}
                </div>
                <p className="mt-2 text-lg font-bold text-emerald-700">
                  {formatMoney(numberOf(service.price), textOf(service.currency) || sypCurrency)}
                </p>
                <p className="text-sm text-slate-600">⏱ {formatDuration(numberOf(service.duration_minutes))}</p>
                {typeof override === 'number' && <p className="text-sm text-blue-700">عمولة خاصة: {override}%</p>}
                <div className="mt-3 flex gap-2">
                  <button type="button" className={smallButton} onClick={() => setEditing({ service })}>تعديل</button>
                  <button type="button" className={`${smallButton} text-red-700`} onClick={() => stop(service)}>إيقاف</button>
                </div>
              </div>
            );
          })}
        </div>
      )}
      {editing !== null && <ServiceForm service={editing.service} onClose={() => setEditing(null)} />}
    </section>
  );
}
