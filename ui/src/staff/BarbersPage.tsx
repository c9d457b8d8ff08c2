/* The salon's active barbers as cards, with their pay terms, hours and work days. */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { weekdayNames } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { parseJsonArray } from '../store/lists.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { payModelOf, weekStartDayOf } from './barberPay.ts';
import { BarberForm } from './BarberForm.tsx';
import { cardClass, EmptyState } from './staffUi.tsx';
import { primaryButton, smallButton } from '../shell/kit/buttons.ts';

function payTerms(barber: Row): string {
  const rate = numberOf(barber.commission_rate);
  const wage = formatMoney(numberOf(barber.fixed_wage));
  const extra = rate > 0 ? ` + عمولة ${rate}%` : '';
  switch (payModelOf(barber)) {
    case 'daily':
      return `أجر يومي: ${wage}${extra}`;
    case 'weekly':
      return `أجر أسبوعي: ${wage} — الأسبوع يبدأ يوم ${weekdayNames[weekStartDayOf(barber)] ?? ''}${extra}`;
    case 'monthly':
      return `أجر شهري: ${wage}${extra}`;
    default:
      return `عمولة: ${rate}%`;
  }
}

export function BarbersPage() {
  const barbers = useAppStore((s) => s.barbers);
  const deleteBarber = useAppStore((s) => s.deleteBarber);
  const [editing, setEditing] = useState<{ barber?: Row } | null>(null);

  const stop = (barber: Row) => {
    if (window.confirm('إيقاف هذا الحلاق؟')) void deleteBarber(String(barber.id)).catch(() => undefined);
  };

  return (
    <section className="p-6" data-page="barbers">
      <PageTitle page="barbers">
        <button type="button" className={`${primaryButton} ms-auto`} onClick={() => setEditing({})}>
          + إضافة حلاق
        </button>
      </PageTitle>
      {barbers.length === 0 ? (
        <EmptyState icon="💇" text="لا يوجد حلاقون بعد. أضف أول حلاق للبدء." />
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {barbers.map((barber) => (
            <div key={String(barber.id)} className={cardClass} data-barber={textOf(barber.name)}>
              <h3 className="text-lg font-bold text-slate-800">{textOf(barber.name)}</h3>
              {textOf(barber.specialty) !== '' && <p className="text-sm text-slate-600">تخصص: {textOf(barber.specialty)}</p>}
              <p className="mt-2 text-sm text-blue-700" data-testid="pay-terms">{payTerms(barber)}</p>
              <p className="text-sm text-slate-600">
                دوام: <span dir="ltr">{textOf(barber.start_time)} - {textOf(barber.end_time)}</span>
              </p>
              <p className="text-sm text-slate-600">
                أيام العمل: {parseJsonArray(barber.work_days).map((day) => weekdayNames[Number(day)] ?? '').join('، ')}
              </p>
              <div className="mt-3 flex gap-2">
                <button type="button" className={smallButton} onClick={() => setEditing({ barber })}>تعديل</button>
                <button type="button" className={`${smallButton} text-red-700`} onClick={() => stop(barber)}>إيقاف</button>
              </div>
            </div>
          ))}
        </div>
      )}
      {editing !== null && <BarberForm barber={editing.barber} onClose={() => setEditing(null)} />}
    </section>
  );
}
