/*
 * Deleting customers: one at a time, every customer without history, or a
 * chosen set. Which customers are free is read when a bulk dialog opens (it
 * names every visit's customer, so the page itself never waits for it), and
 * the store decides again at the moment of deleting, so a customer who got
 * an appointment meanwhile stays.
 */
import { useState, type ReactNode } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { LoadFailure, Loading, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { useAppStore } from '../store/index.ts';
import type { CustomerRecord } from '../store/index.ts';
import { deleteConfirmWord, deleteErrorText, freeCustomers, matchesNameOrPhone, selectAllState, toggleAll, toggleOne } from './customerList.ts';
import { SelectAllBox } from './dialogParts.tsx';
import { useDialogTask } from './useDialogTask.ts';
import { CancelButton, dialogFoot } from '../shell/kit/dialogs.tsx';
import { dangerButton, primaryButton, secondaryButton } from '../shell/kit/buttons.ts';

const nameOf = (customer: CustomerRecord) => String(customer.name ?? '');

export function SingleDeleteDialog({ customer, onClose }: { readonly customer: CustomerRecord; readonly onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);

  const remove = async () => {
    setBusy(true);
    try {
      const result = await useAppStore.getState().deleteCustomer(String(customer.id));
      if (result.ok) onClose();
      else setNotice(result.reason || 'لا يمكن حذف هذا الزبون.');
    } catch (error) {
      setNotice(deleteErrorText(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal title="🗑️ حذف زبون" onClose={() => !busy && onClose()}>
      <div data-testid="delete-dialog" className="space-y-3 text-sm">
        {notice === null ? (
          <>
            <p>هل أنت متأكد من حذف الزبون «{nameOf(customer)}»؟ هذه العملية لا يمكن التراجع عنها.</p>
            <p className="text-slate-500">يمنع النظام تلقائياً حذف أي زبون مرتبط بمواعيد أو ديون مسجلة.</p>
            <div className={`${dialogFoot} flex gap-2`}>
              <button type="button" disabled={busy} onClick={() => void remove()} className={dangerButton}>
                {busy ? 'جارٍ الحذف...' : 'نعم، احذف الزبون'}
              </button>
              <CancelButton onClose={onClose} disabled={busy} />
            </div>
          </>
        ) : (
          <>
            <p data-testid="delete-notice" className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-amber-900">
              {notice}
            </p>
            <button type="button" onClick={onClose} className={primaryButton}>
              فهمت
            </button>
          </>
        )}
      </div>
    </Modal>
  );
}

interface TypedConfirmProps {
  readonly children: ReactNode;
  readonly confirmLabel: string;
  readonly backLabel: string;
  readonly busy: boolean;
  readonly error: string;
  readonly onConfirm: () => void;
  readonly onBack: () => void;
}

/** The last step of a bulk deletion: the confirming button opens only for the typed word. */
function TypedConfirm({ children, confirmLabel, backLabel, busy, error, onConfirm, onBack }: TypedConfirmProps) {
  const [typed, setTyped] = useState('');
  return (
    <div data-testid="typed-confirm" className="space-y-3 text-sm">
      <p className="leading-relaxed">
        {children} <b className="text-red-600">{deleteConfirmWord}</b> في الحقل أدناه:
      </p>
      <input
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
        placeholder={`اكتب: ${deleteConfirmWord}`}
        className="mx-auto block w-48 rounded-lg border border-slate-300 px-3 py-2 text-center"
      />
      {error !== '' && <p className="rounded-lg bg-red-50 px-3 py-2 text-red-700">⚠️ {error}</p>}
      <div className="flex flex-wrap gap-2">
        <button type="button" disabled={busy || typed.trim() !== deleteConfirmWord} onClick={onConfirm} className={dangerButton}>
          {busy ? 'جارٍ الحذف...' : confirmLabel}
        </button>
        <button type="button" disabled={busy} onClick={onBack} className={secondaryButton}>
          {backLabel}
        </button>
      </div>
    </div>
  );
}

function DeleteResult({ title, deleted, onClose, children }: { readonly title: string; readonly deleted: number; readonly onClose: () => void; readonly children: ReactNode }) {
  return (
    <Modal title={title} onClose={onClose}>
      <div data-testid="delete-result" className="space-y-2 text-center">
        <div className="text-5xl">🗑️</div>
        <p className="text-lg font-bold">تم حذف {deleted} زبوناً بنجاح</p>
        {children}
        <button type="button" onClick={onClose} className={primaryButton}>
          إغلاق
        </button>
      </div>
    </Modal>
  );
}

export interface FreeCustomersReadProps {
  /** The dialog's own title, kept while the read is under way or failed. */
  readonly title: string;
  /** Every customer but the walk-in. */
  readonly all: readonly CustomerRecord[];
  readonly onClose: () => void;
  readonly children: (free: readonly CustomerRecord[]) => ReactNode;
}

/** A bulk dialog once the customers without history are read; read again when visits or debts change. */
export function FreeCustomersRead({ title, all, onClose, children }: FreeCustomersReadProps) {
  const getLinkedCustomerIds = useAppStore((s) => s.getLinkedCustomerIds);
  const linked = useFollowedLoad(['appointments', 'debts'], getLinkedCustomerIds);
  if (linked.kind === 'done') return children(freeCustomers(all, linked.value));
  return (
    <Modal title={title} onClose={onClose}>
      {linked.kind === 'loading' ? <Loading text="جارٍ تحميل البيانات..." /> : <LoadFailure error={linked.error} />}
    </Modal>
  );
}

export const bulkDeleteTitle = '⚠️ حذف جماعي للزبائن';
export const customDeleteTitle = '✂️ حذف مخصص — اختر الزبائن';

export function BulkDeleteDialog({ freeCount, onClose }: { readonly freeCount: number; readonly onClose: () => void }) {
  const [step, setStep] = useState<1 | 2 | 3>(1);
  const { busy, message: error, run } = useDialogTask();
  const [result, setResult] = useState({ deleted: 0, kept: 0 });

  const remove = () =>
    void run(async () => {
      setResult(await useAppStore.getState().deleteAllFreeCustomers());
      setStep(3);
    }, deleteErrorText);

  const close = () => !busy && onClose();

  if (step === 1) {
    return (
      <Modal title={bulkDeleteTitle} onClose={close}>
        <div data-testid="bulk-delete" className="space-y-3 text-sm">
          <p className="font-bold">هذه العملية لا يمكن التراجع عنها. اقرأ جيداً قبل المتابعة:</p>
          <div className="rounded-lg border border-red-200 bg-red-50 p-3 text-red-900">
            <div className="mb-1 font-bold">سيتم حذف:</div>
            كل الزبائن غير المرتبطين بأي عملية محاسبية (لا مواعيد لديهم ولا ديون) — وعددهم حالياً {freeCount} زبوناً. مفيد لتنظيف الإدخالات التجريبية بعد تجربة الاستيراد.
          </div>
          <div className="rounded-lg border border-green-200 bg-green-50 p-3 text-green-900">
            <div className="mb-1 font-bold">سيبقى دون تغيير:</div>
            الزبائن المرتبطون بمواعيد أو ديون مسجلة، والزبون غير الدائم (سجل نظامي). لن تُمسّ المواعيد ولا الديون ولا أي بيانات أخرى.
          </div>
          <div className={`${dialogFoot} flex gap-2`}>
            <button type="button" disabled={freeCount === 0} onClick={() => setStep(2)} className={dangerButton}>
              فهمت المخاطر — متابعة
            </button>
            <CancelButton onClose={onClose} />
          </div>
        </div>
      </Modal>
    );
  }
  if (step === 2) {
    return (
      <Modal title="🔴 التأكيد النهائي على الحذف الجماعي" onClose={close}>
        <TypedConfirm
          confirmLabel="حذف كل الزبائن غير المرتبطين"
          backLabel="تراجع — لا أريد الحذف"
          busy={busy}
          error={error}
          onConfirm={remove}
          onBack={onClose}
        >
          للتأكد من أنك تقصد هذه العملية فعلاً، اكتب كلمة
        </TypedConfirm>
      </Modal>
    );
  }
  return (
    <DeleteResult title="✅ اكتمل الحذف الجماعي" deleted={result.deleted} onClose={onClose}>
      <p className="text-sm text-slate-600">وبقى {result.kept} زبوناً (الزبون غير الدائم والمرتبطين بعمليات محاسبية).</p>
    </DeleteResult>
  );
}

export interface CustomDeleteDialogProps {
  /** The customers without history. */
  readonly free: readonly CustomerRecord[];
  /** Every customer but the walk-in. */
  readonly total: number;
  readonly onClose: () => void;
}

export function CustomDeleteDialog({ free, total, onClose }: CustomDeleteDialogProps) {
  const [step, setStep] = useState<1 | 2 | 3>(1);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [search, setSearch] = useState('');
  const { busy, message: error, setMessage: setError, run } = useDialogTask();
  const [result, setResult] = useState({ deleted: 0, skipped: 0 });

  const shown = free.filter((customer) => matchesNameOrPhone(customer, search));
  const shownIds = shown.map((customer) => String(customer.id));
  const allState = selectAllState(shownIds, selected);
  const count = selected.size;

  const remove = () =>
    void run(async () => {
      setResult(await useAppStore.getState().deleteCustomersByIds([...selected]));
      setStep(3);
    }, deleteErrorText);

  if (step === 1) {
    return (
      <Modal title={customDeleteTitle} onClose={onClose} wide>
        <div data-testid="custom-delete" className="space-y-3 text-sm">
          <p className="leading-relaxed text-slate-600">
            يظهر هنا فقط الزبائن غير المرتبطين بأي مواعيد أو ديون ({free.length} من أصل {total} مسجّلين) — المرتبطون بعمليات محاسبية محميون تلقائياً ولا يظهرون في القائمة.
          </p>
          <input
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder="بحث بالاسم أو رقم الهاتف..."
            className="w-full rounded-lg border border-slate-300 px-3 py-2"
          />
          {shown.length === 0 ? (
            <p className="py-6 text-center text-slate-500">
              {free.length === 0 ? 'كل الزبائن مرتبطون بعمليات محاسبية — لا يوجد من يمكن حذفه.' : 'لا نتائج مطابقة للبحث.'}
            </p>
          ) : (
            <div className="max-h-72 overflow-y-auto rounded-lg border border-slate-200">
              <SelectAllBox state={allState} onToggle={() => setSelected(toggleAll(shownIds, selected))}>
                تحديد كل النتائج الظاهرة ({shown.length})
              </SelectAllBox>
              {shown.map((customer) => {
                const id = String(customer.id);
                return (
                  <label key={id} className="flex items-center gap-2 border-b border-slate-100 px-3 py-1.5">
                    <input type="checkbox" checked={selected.has(id)} onChange={() => setSelected(toggleOne(id, selected))} />
                    <span className="flex-1 truncate">{nameOf(customer)}</span>
                    <span dir="ltr" className="text-slate-500">
                      {typeof customer.phone === 'string' && customer.phone !== '' ? customer.phone : '—'}
                    </span>
                  </label>
                );
              })}
            </div>
          )}
          <div className="flex flex-wrap gap-2">
            <button type="button" disabled={count === 0} onClick={() => setStep(2)} className={dangerButton}>
              {count === 0 ? 'اختر زبوناً واحداً على الأقل' : `متابعة — حذف ${count} زبوناً محدداً`}
            </button>
            <CancelButton onClose={onClose} />
          </div>
        </div>
      </Modal>
    );
  }
  if (step === 2) {
    const back = () => {
      if (busy) return;
      setError('');
      setStep(1);
    };
    return (
      <Modal title="🔴 التأكيد النهائي على الحذف المخصص" onClose={back}>
        <TypedConfirm
          confirmLabel={`حذف ${count} زبوناً الآن`}
          backLabel="تراجع — العودة إلى الاختيار"
          busy={busy}
          error={error}
          onConfirm={remove}
          onBack={back}
        >
          سيتم حذف {count} زبوناً ممن اخترت — لا يمكن التراجع عن هذه العملية. للتأكيد، اكتب كلمة
        </TypedConfirm>
      </Modal>
    );
  }
  return (
    <DeleteResult title="✅ اكتمل الحذف المخصص" deleted={result.deleted} onClose={onClose}>
      {result.skipped > 0 && (
        <p className="text-sm text-slate-600">وتم تخطي {result.skipped} (ارتبطوا بعمليات محاسبية منذ الاختيار — النظام يحميهم).</p>
      )}
    </DeleteResult>
  );
}
