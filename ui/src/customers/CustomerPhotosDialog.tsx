/*
 * A customer's photo archive: add (shrunk in the page, stored one after
 * another so the store's limit is counted afresh for each), delete with a
 * confirmation, and choose the primary photo shown in the lists.
 */
import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { useDialogFocus } from '../shell/kit/useDialogFocus.ts';
import type { CustomerRecord } from '../store/index.ts';
import { useAppStore } from '../store/index.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { maxCustomerPhotos } from '../store/vocabulary.ts';
import { compressPhotoFile, jpegDataUrl, photoAddFailure } from './photoCompression.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { dangerButton, primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { errorLineClass } from '../shell/kit/fields.tsx';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface CustomerPhotosDialogProps {
  readonly customer: CustomerRecord;
  readonly onClose: () => void;
}

const isPrimary = (photo: Row) => Number(photo.is_primary) === 1;
const labelOf = (photo: Row) => (typeof photo.label === 'string' && photo.label.trim() !== '' ? photo.label : '');

export function CustomerPhotosDialog({ customer, onClose }: CustomerPhotosDialogProps) {
  const customerId = String(customer.id);
  const photos = useAppStore((s) => s.customerPhotos);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState('');
  const [pendingDelete, setPendingDelete] = useState<Row | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  const loadPhotos = useCallback(
    () =>
      useAppStore
        .getState()
        .loadCustomerPhotos(customerId)
        .catch((error: unknown) => setMessage(failureText('تعذّر تحميل البيانات: ', error))),
    [customerId],
  );

  useEffect(() => {
    void loadPhotos();
  }, [loadPhotos]);

  // The store holds the photos of the customer loaded last: show only this one's.
  const shown = photos.filter((photo) => String(photo.customer_id) === customerId);
  const full = shown.length >= maxCustomerPhotos;

  const addFiles = async (files: File[]) => {
    if (files.length === 0) return;
    const { addCustomerPhoto } = useAppStore.getState();
    setBusy(true);
    setMessage('');
    try {
      for (const file of files) {
        try {
          const photo = await compressPhotoFile(file);
          await addCustomerPhoto(customerId, photo.base64);
        } catch (error) {
          const failure = photoAddFailure(error);
          setMessage(failure.text);
          if (failure.stop) break;
        }
      }
      await loadPhotos();
    } finally {
      setBusy(false);
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  const confirmDelete = async () => {
    if (!pendingDelete) return;
    setBusy(true);
    try {
      await useAppStore.getState().deleteCustomerPhoto(String(pendingDelete.id));
    } catch (error) {
      const text = error instanceof Error ? error.message : '';
      setMessage(text === '' ? 'تعذّر حذف الصورة.' : text);
    } finally {
      setBusy(false);
      setPendingDelete(null);
    }
  };

  const makePrimary = async (photo: Row) => {
    setBusy(true);
    try {
      await useAppStore.getState().setPrimaryPhoto(String(photo.id));
    } catch {
      // The photos stay as they were.
    } finally {
      setBusy(false);
    }
  };

  const addButton = (
    <button
      type="button"
      disabled={busy || full}
      onClick={() => fileInput.current?.click()}
      className={primaryButton}
    >
      {busy ? 'جارٍ المعالجة…' : full ? `بلغت الحد الأقصى (${maxCustomerPhotos} صور)` : '➕ إضافة صورة'}
    </button>
  );

  return (
    <Modal title={`📷 صور ${String(customer.name ?? '')}`} onClose={onClose} wide>
      <div data-testid="customer-photos" className="space-y-4">
        <div className="flex items-start justify-between gap-3 text-sm text-slate-600">
          <p>الصور تُحفظ مضغوطة داخل قاعدة البيانات وتنتقل مع النسخ الاحتياطي. الحد الأقصى 6 صور لكل زبون.</p>
          <span data-testid="photo-count" className="shrink-0 rounded-full bg-slate-100 px-3 py-1 font-bold" dir="ltr">
            {shown.length} / {maxCustomerPhotos}
          </span>
        </div>

        <input
          ref={fileInput}
          type="file"
          accept="image/*"
          multiple
          hidden
          data-testid="photo-file"
          onChange={(event) => void addFiles(Array.from(event.target.files ?? []))}
        />

        {shown.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-8 text-slate-500">
            <div className="text-5xl">🖼️</div>
            <p>لا صور بعد لهذا الزبون.</p>
            {addButton}
          </div>
        ) : (
          <>
            <div className="grid grid-cols-2 gap-3 sm:grid-cols-3">
              {shown.map((photo) => {
                const primary = isPrimary(photo);
                const label = labelOf(photo);
                return (
                  <div
                    key={String(photo.id)}
                    data-testid="photo-card"
                    data-primary={primary}
                    className={`overflow-hidden rounded-xl border-2 ${primary ? 'border-amber-400 shadow' : 'border-slate-200'}`}
                  >
                    <div className="relative aspect-square bg-slate-100">
                      <img
                        src={jpegDataUrl(String(photo.data ?? ''))}
                        alt={label === '' ? 'صورة الزبون' : label}
                        className="h-full w-full object-cover"
                      />
                      {primary && (
                        <span className="absolute top-2 right-2 rounded-full bg-amber-400 px-2 py-0.5 text-xs font-bold text-white">
                          ★ رئيسية
                        </span>
                      )}
                      {label !== '' && (
                        <span className="absolute inset-x-0 bottom-0 truncate bg-black/50 px-2 py-1 text-xs text-white">{label}</span>
                      )}
                    </div>
                    <div className="flex items-center justify-between gap-2 p-2 text-sm">
                      {primary ? (
                        <span className="font-bold text-amber-600">الأفاتار</span>
                      ) : (
                        <button
                          type="button"
                          disabled={busy}
                          onClick={() => void makePrimary(photo)}
                          className="rounded px-2 py-1 text-blue-700 hover:bg-blue-50 disabled:opacity-50"
                        >
                          تعيين رئيسية
                        </button>
                      )}
                      <button
                        type="button"
                        disabled={busy}
                        onClick={() => setPendingDelete(photo)}
                        className="rounded px-2 py-1 text-red-600 hover:bg-red-50 disabled:opacity-50"
                      >
                        حذف
                      </button>
                    </div>
                  </div>
                );
              })}
            </div>
            <div className="flex justify-center">{addButton}</div>
          </>
        )}

        {message !== '' && (
          <p role="alert" className={errorLineClass}>
            {message}
          </p>
        )}

        <div className={`${dialogFoot} flex justify-end`}>
          <button type="button" onClick={onClose} className={secondaryButton}>
            إغلاق
          </button>
        </div>
      </div>

      {pendingDelete && <PhotoDeleteConfirm busy={busy} onConfirm={() => void confirmDelete()} onCancel={() => setPendingDelete(null)} />}
    </Modal>
  );
}

/* The question before a photo goes, over the archive. */
function PhotoDeleteConfirm({ busy, onConfirm, onCancel }: { readonly busy: boolean; readonly onConfirm: () => void; readonly onCancel: () => void }) {
  const panel = useDialogFocus();
  const titleId = useId();
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center">
      <div className="absolute inset-0 bg-black/60" onClick={() => !busy && onCancel()} />
      <div ref={panel} role="dialog" aria-modal="true" aria-labelledby={titleId} tabIndex={-1} data-testid="photo-delete"
           className="relative mx-4 w-full max-w-sm rounded-xl bg-white p-5 text-center shadow-xl outline-none">
        <div className="text-4xl">🗑️</div>
        <h3 id={titleId} className="my-2 text-lg font-bold">حذف الصورة؟</h3>
        <p className="mb-4 text-sm text-slate-600">سيُزيل هذا الصورة نهائياً من أرشيف الزبون. لا يمكن التراجع.</p>
        <div className="flex justify-center gap-2">
          <button type="button" disabled={busy} onClick={onConfirm} className={dangerButton}>
            {busy ? 'جارٍ الحذف…' : 'حذف'}
          </button>
          <button type="button" disabled={busy} onClick={onCancel} className={secondaryButton}>
            إلغاء
          </button>
        </div>
      </div>
    </div>
  );
}
