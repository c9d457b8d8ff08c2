/*
 * The customers page: the active and archived lists (searched and paged in
 * memory over lists derived once per customers list, a page's rows past the
 * first screenful drawn a moment after it), the birthdays tab, and the doors
 * to every customer dialog. Every change goes through the store's actions.
 */
import { useCallback, useDeferredValue, useEffect, useMemo, useState } from 'react';
import { formatMoney } from '../shell/formatMoney.ts';
import { HelpButton } from '../shell/HelpButton.tsx';
import { useAppStore } from '../store/index.ts';
import type { CustomerRecord } from '../store/index.ts';
import { hasFinanceAccess } from '../users/roles.ts';
import { ArchiveCustomerDialog } from './ArchiveCustomerDialog.tsx';
import { BirthdaysPanel } from './BirthdaysPanel.tsx';
import { ContactsImportDialog } from './ContactsImportDialog.tsx';
import {
  BulkDeleteDialog,
  bulkDeleteTitle,
  CustomDeleteDialog,
  customDeleteTitle,
  FreeCustomersRead,
  SingleDeleteDialog,
} from './CustomerDeleteDialogs.tsx';
import { CustomerForm } from './CustomerForm.tsx';
import { listPage } from './customerList.ts';
import { customerLists, searchTab } from './customerSearch.ts';
import { CustomerPhotosDialog } from './CustomerPhotosDialog.tsx';
import { CustomerRow, type RowAction } from './CustomerRow.tsx';
import { CustomersListExportDialog } from './CustomersListExportDialog.tsx';
import { CustomersListRestoreDialog } from './CustomersListRestoreDialog.tsx';

type Tab = 'active' | 'archived' | 'birthdays';

type OpenDialog =
  | { kind: 'form'; customer: CustomerRecord | null }
  | { kind: 'photos' | 'archive' | 'delete'; customer: CustomerRecord }
  | { kind: 'import' | 'export' | 'restore' | 'bulk' | 'custom' };

/** More rows than the tallest window shows above the fold: drawn first, and the only ones laid out before a scroll. */
const firstSightRows = 20;

const headButton = 'rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 text-sm hover:bg-slate-50';

export function CustomersPage() {
  const customers = useAppStore((s) => s.customers);
  const barbers = useAppStore((s) => s.barbers);
  const currentUser = useAppStore((s) => s.currentUser);
  const primaryPhotoMap = useAppStore((s) => s.primaryPhotoMap);
  const [tab, setTab] = useState<Tab>('active');
  const [search, setSearch] = useState('');
  const [pageIndex, setPageIndex] = useState(0);
  const [dialog, setDialog] = useState<OpenDialog | null>(null);

  const role = currentUser?.role;
  const showMoney = hasFinanceAccess(currentUser);
  const canDelete = role === 'owner' || role === 'manager';
  const { all, active, archived, walkIn } = customerLists(customers);
  const searched = tab === 'archived' ? archived : active;
  const listed = useMemo(() => searchTab(searched, search), [searched, search]);
  const page = listPage(listed.length, pageIndex);
  const rows = listed.slice(page.start, page.end);
  // A list drawn afresh shows its first screenful in the page's first frame and the rest of its rows a moment later.
  const drawn = useDeferredValue(rows.length, firstSightRows);

  const shownIds = tab === 'birthdays' ? '' : rows.map((customer) => String(customer.id)).join('\n');
  useEffect(() => {
    if (shownIds === '') return;
    void useAppStore.getState().loadPrimaryPhotos(shownIds.split('\n')).catch(() => undefined);
  }, [shownIds]);

  const switchTab = (next: Tab) => {
    setTab(next);
    setSearch('');
    setPageIndex(0);
  };

  // One function for every render, so that the memoised rows are drawn again only when their own props change.
  const onRowAction = useCallback((action: RowAction, customer: CustomerRecord) => {
    if (action === 'unarchive') {
      void useAppStore.getState().unarchiveCustomer(String(customer.id)).catch(() => undefined);
      return;
    }
    setDialog(action === 'edit' ? { kind: 'form', customer } : { kind: action, customer });
  }, []);

  const closeDialog = () => setDialog(null);
  const heading =
    tab === 'active' ? `قائمة الزبائن (${active.rows.length})` : tab === 'archived' ? `الأرشيف (${archived.rows.length})` : '🎂 أعياد الميلاد';

  return (
    <section className="p-6" data-page="customers">
      <div className="mb-4 flex items-center gap-2">
        <h1 className="text-2xl font-bold text-slate-800">{heading}</h1>
        <HelpButton pageKey="customers" sectionLabel="قائمة الزبائن" />
      </div>
      {tab === 'active' && (
          <div className="mb-4 flex flex-wrap gap-1.5" data-testid="customers-actions">
            {role === 'owner' && all.rows.length > 0 && (
              <>
                <button type="button" onClick={() => setDialog({ kind: 'custom' })} className={headButton}>
                  ✂️ حذف مخصص
                </button>
                <button type="button" onClick={() => setDialog({ kind: 'bulk' })} className={`${headButton} text-red-600`}>
                  🗑️ حذف جماعي
                </button>
              </>
            )}
            <button type="button" onClick={() => setDialog({ kind: 'import' })} className={headButton}>
              📥 استيراد دفعة
            </button>
            <button
              type="button"
              title="تصدير قائمة الزبائن كاملةً مع صورهم في ملف واحد"
              onClick={() => setDialog({ kind: 'export' })}
              className={headButton}
            >
              📤 تصدير القائمة
            </button>
            <button
              type="button"
              title="استعادة قائمة زبائن مصدَّرة (زبائن وصورهم فقط)"
              onClick={() => setDialog({ kind: 'restore' })}
              className={headButton}
            >
              📥 استعادة قائمة
            </button>
            <button
              type="button"
              onClick={() => setDialog({ kind: 'form', customer: null })}
              className="rounded-lg bg-blue-600 px-2.5 py-1.5 text-sm font-bold text-white hover:bg-blue-700"
            >
              + زبون جديد
            </button>
          </div>
      )}

      <div className="mb-4 flex flex-wrap gap-2" role="tablist">
        {(
          [
            ['active', `النشطون (${active.rows.length})`],
            ['archived', `🗄️ الأرشيف (${archived.rows.length})`],
            ['birthdays', '🎂 أعياد الميلاد'],
          ] as const
        ).map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            data-tab={id}
            onClick={() => switchTab(id)}
            className={`rounded-lg px-4 py-2 text-sm font-bold ${tab === id ? 'bg-blue-600 text-white' : 'bg-white text-slate-700 hover:bg-slate-100'}`}
          >
            {label}
          </button>
        ))}
      </div>

      {tab === 'birthdays' ? (
        <BirthdaysPanel />
      ) : (
        <>
          <input
            value={search}
            onChange={(event) => {
              setSearch(event.target.value);
              setPageIndex(0);
            }}
            placeholder="بحث بالاسم أو رقم الهاتف..."
            className="mb-4 w-full max-w-md rounded-lg border border-slate-300 px-3 py-2"
          />

          {tab === 'active' && search === '' && walkIn && (
            <div data-testid="walk-in-card" className="mb-3 flex items-center gap-3 rounded-xl border border-dashed border-slate-300 bg-slate-50 p-3">
              <div className="flex h-11 w-11 items-center justify-center rounded-full bg-slate-200 text-xl">🚶</div>
              <div className="flex-1">
                <div className="font-bold text-slate-800">{String(walkIn.name ?? '')}</div>
                <div className="text-xs text-slate-500">كل الحجوزات التي لم تُربط بزبون مسجّل</div>
              </div>
              <div className="text-left text-xs text-slate-600">
                <div>{Number(walkIn.visit_count ?? 0)} زيارة</div>
                {showMoney && <div className="font-bold">{formatMoney(Number(walkIn.total_paid ?? 0))}</div>}
              </div>
            </div>
          )}

          {listed.length === 0 ? (
            <EmptyList
              tab={tab}
              searching={search !== ''}
              onImport={() => setDialog({ kind: 'import' })}
              onAdd={() => setDialog({ kind: 'form', customer: null })}
            />
          ) : (
            <>
              <ul className="space-y-2" data-testid="customer-list">
                {rows.slice(0, drawn).map((customer, k) => (
                  <CustomerRow
                    key={String(customer.id)}
                    customer={customer}
                    // No photo is remembered as empty text: drawn as one not read yet, the row is not drawn again.
                    photo={primaryPhotoMap[String(customer.id)] || undefined}
                    barbers={barbers}
                    showMoney={showMoney}
                    canDelete={canDelete}
                    belowFirstSight={k >= firstSightRows}
                    onAction={onRowAction}
                  />
                ))}
              </ul>
              <div className="mt-3 flex flex-wrap items-center justify-between gap-2 text-sm text-slate-600">
                <span data-testid="page-range">
                  عرض {page.start + 1}–{page.end} من {listed.length}
                </span>
                {page.pages > 1 && (
                  <div className="flex items-center gap-2">
                    <button type="button" disabled={page.page === 0} onClick={() => setPageIndex(page.page - 1)} className={`${headButton} disabled:opacity-50`}>
                      السابق
                    </button>
                    <span>
                      {page.page + 1} / {page.pages}
                    </span>
                    <button
                      type="button"
                      disabled={page.page === page.pages - 1}
                      onClick={() => setPageIndex(page.page + 1)}
                      className={`${headButton} disabled:opacity-50`}
                    >
                      التالي
                    </button>
                  </div>
                )}
              </div>
            </>
          )}
        </>
      )}

      {dialog?.kind === 'form' && <CustomerForm customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === 'photos' && <CustomerPhotosDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === 'archive' && <ArchiveCustomerDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === 'delete' && <SingleDeleteDialog customer={dialog.customer} onClose={closeDialog} />}
      {dialog?.kind === 'bulk' && (
        <FreeCustomersRead title={bulkDeleteTitle} all={all.rows} onClose={closeDialog}>
          {(free) => <BulkDeleteDialog freeCount={free.length} onClose={closeDialog} />}
        </FreeCustomersRead>
      )}
      {dialog?.kind === 'custom' && (
        <FreeCustomersRead title={customDeleteTitle} all={all.rows} onClose={closeDialog}>
          {(free) => <CustomDeleteDialog free={free} total={all.rows.length} onClose={closeDialog} />}
        </FreeCustomersRead>
      )}
      {dialog?.kind === 'import' && <ContactsImportDialog onClose={closeDialog} />}
      {dialog?.kind === 'export' && <CustomersListExportDialog onClose={closeDialog} />}
      {dialog?.kind === 'restore' && <CustomersListRestoreDialog onClose={closeDialog} />}
    </section>
  );
}

function EmptyList({
  tab,
  searching,
  onImport,
  onAdd,
}: {
  readonly tab: 'active' | 'archived';
  readonly searching: boolean;
  readonly onImport: () => void;
  readonly onAdd: () => void;
}) {
  const box = 'flex flex-col items-center gap-2 rounded-xl border border-dashed border-slate-300 bg-white py-10 text-center text-slate-500';
  if (searching) {
    return (
      <div className={box}>
        <div className="text-5xl">👥</div>
        <p>لا نتائج</p>
      </div>
    );
  }
  if (tab === 'archived') {
    return (
      <div className={box}>
        <div className="text-5xl">🗄️</div>
        <p className="font-bold text-slate-700">الأرشيف فارغ</p>
        <p className="max-w-md text-sm">الزبائن الذين تؤرشفهم ينتقلون إلى هنا بسجلاتهم وعملياتهم كاملة، ويختفون من قوائم الحجز.</p>
      </div>
    );
  }
  return (
    <div className={box}>
      <div className="text-5xl">👥</div>
      <p className="font-bold text-slate-700">لا يوجد زبائن بعد</p>
      <p className="max-w-md text-sm">أضفهم واحداً واحداً، أو وفّر وقتك واستورد مئات الأسماء دفعةً واحدة من جهات اتصال هاتفك.</p>
      <div className="mt-2 flex flex-wrap justify-center gap-2">
        <button type="button" onClick={onImport} className="rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700">
          📥 استيراد دفعة من جهات الاتصال
        </button>
        <button type="button" onClick={onAdd} className={headButton}>
          + إضافة زبون يدوياً
        </button>
      </div>
    </div>
  );
}
