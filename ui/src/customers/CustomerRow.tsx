/*
 * One customer of the list: picture, details, counters and the row's
 * buttons. Memoised: a page's photos arrive after its rows are drawn, and
 * only the rows whose picture came are drawn again. A row past the first
 * screenful is neither laid out nor painted while out of sight.
 */
import { memo } from 'react';
import { formatMoney } from '../shell/formatMoney.ts';
import { type BarberRecord, type CustomerRecord, useAppStore } from '../store/index.ts';
import { chatNumber } from './customerList.ts';
import { jpegDataUrl } from './photoCompression.ts';

export type RowAction = 'edit' | 'photos' | 'archive' | 'unarchive' | 'delete';

export interface CustomerRowProps {
  readonly customer: CustomerRecord;
  readonly photo: string | undefined;
  readonly barbers: readonly BarberRecord[];
  readonly showMoney: boolean;
  readonly canDelete: boolean;
  /** Past the first screenful: neither laid out nor painted until scrolled near. */
  readonly belowFirstSight: boolean;
  readonly onAction: (action: RowAction, customer: CustomerRecord) => void;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function avatarTone(customer: CustomerRecord): string {
  if (customer.is_vip) return 'bg-amber-400 text-white';
  if (customer.is_archived) return 'bg-slate-300 text-slate-700';
  return 'bg-blue-500 text-white';
}

async function openChat(number: string): Promise<void> {
  if (!(await useAppStore.getState().openWhatsappChat(number, null))) {
    window.alert('تعذّر فتح واتساب — تحقّق من صحة الرقم أو من تثبيت واتساب على الجهاز');
  }
}

const rowButton = 'rounded-lg border border-slate-200 px-2 py-1 text-xs hover:bg-slate-50';

export const CustomerRow = memo(function CustomerRow({ customer, photo, barbers, showMoney, canDelete, belowFirstSight, onAction }: CustomerRowProps) {
  const name = text(customer.name);
  const phone = text(customer.phone);
  const email = text(customer.email);
  const birthday = text(customer.birthday);
  const reason = text(customer.archive_reason);
  const archivedAt = text(customer.archived_at);
  const barber = barbers.find((b) => b.id === customer.preferred_barber_id);
  const number = chatNumber(customer);

  // The rows a freshly opened page can show are laid out with it: kept unlaid, they would take one more frame to show.
  return (
    <li
      data-testid="customer-row"
      data-customer={String(customer.id)}
      className={`${belowFirstSight ? 'list-row ' : ''}flex items-center gap-3 rounded-xl border border-slate-200 bg-white p-3 ${customer.is_archived ? 'opacity-60' : ''}`}
    >
      {photo ? (
        <img src={jpegDataUrl(photo)} alt="" className="h-11 w-11 shrink-0 rounded-full object-cover" />
      ) : (
        <div className={`flex h-11 w-11 shrink-0 items-center justify-center rounded-full text-lg font-bold ${avatarTone(customer)}`}>
          {name.charAt(0)}
        </div>
      )}
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-1 font-bold text-slate-800">
          {customer.is_vip && <span title="زبون مميّز">⭐</span>}
          <span className="truncate" data-testid="customer-name">{name}</span>
          {customer.is_archived && <span className="rounded bg-slate-200 px-1.5 text-xs font-normal text-slate-600">مؤرشف</span>}
        </div>
        <div className="truncate text-xs text-slate-500">
          {phone !== '' && <span dir="ltr">{phone}</span>}
          {barber && ` · يفضل: ${text(barber.name)}`}
          {email !== '' && ` · ${email}`}
          {birthday !== '' && ` · 🎂 ${birthday}`}
          {customer.is_archived && reason !== '' && ` · السبب: ${reason}`}
          {customer.is_archived && archivedAt !== '' && ` · أُرشِف في ${archivedAt.slice(0, 10)}`}
        </div>
      </div>
      <div className="shrink-0 text-left text-xs text-slate-600">
        <div>{Number(customer.visit_count ?? 0)} زيارة</div>
        {showMoney && <div className="font-bold">{formatMoney(Number(customer.total_paid ?? 0))}</div>}
      </div>
      <div className="flex shrink-0 flex-wrap justify-end gap-1">
        {number !== null && (
          <button
            type="button"
            title={`فتح محادثة واتساب مع ${name} (${number})`}
            onClick={() => void openChat(number)}
            className={`${rowButton} text-green-700`}
          >
            💬 واتساب
          </button>
        )}
        <button type="button" onClick={() => onAction('edit', customer)} className={rowButton}>
          تعديل
        </button>
        <button type="button" title="أرشيف الصور" onClick={() => onAction('photos', customer)} className={rowButton}>
          📷 صور
        </button>
        {customer.is_archived ? (
          <button type="button" onClick={() => onAction('unarchive', customer)} className={rowButton}>
            ↩️ إخراج
          </button>
        ) : (
          <button type="button" onClick={() => onAction('archive', customer)} className={rowButton}>
            🗄️ أرشفة
          </button>
        )}
        {canDelete && (
          <button type="button" onClick={() => onAction('delete', customer)} className={`${rowButton} text-red-600`}>
            حذف
          </button>
        )}
      </div>
    </li>
  );
});
