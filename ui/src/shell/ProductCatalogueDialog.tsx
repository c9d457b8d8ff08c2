/*
 * The maker's other applications: the cached or built-in list at once, then
 * a live one from the maker's site when it answers.
 */
import { useEffect, useRef, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { Overlay } from './Overlay.tsx';
import {
  type CatalogueListing,
  formatDayMonthYear,
  isCurrentProduct,
  makerSiteUrl,
  productBadgeLabels,
  type ProductEntry,
  productsPageUrl,
} from './productCatalogue.ts';
import { useRefreshState } from './useRefreshState.ts';
import { makerName } from './makerName.ts';

const badgeClasses = { new: 'bg-sky-100 text-sky-800', coming: 'bg-amber-100 text-amber-800', featured: 'bg-violet-100 text-violet-800' } as const;

export function ProductCard({ product }: { readonly product: ProductEntry }) {
  const openExternalWithFallback = useAppStore((s) => s.openExternalWithFallback);
  const [imageFailed, setImageFailed] = useState(false);
  return (
    <div className="flex gap-3 rounded-lg border border-slate-200 bg-white p-4" data-testid="product-card">
      {product.image !== undefined && !imageFailed ? (
        <img src={product.image} alt={product.nameAr} onError={() => setImageFailed(true)} className="h-14 w-14 shrink-0 rounded-lg object-cover" />
      ) : (
        <div className="flex h-14 w-14 shrink-0 items-center justify-center rounded-lg bg-slate-100 text-3xl">{product.icon ?? '📦'}</div>
      )}
      <div className="min-w-0 flex-1 space-y-1">
        <h3 className="font-bold">{product.nameAr} — {product.nameEn}</h3>
        <div className="flex flex-wrap gap-1 text-xs">
          {isCurrentProduct(product.nameEn) && <span className="rounded-full bg-green-100 px-2 py-0.5 font-bold text-green-800">التطبيق الحالي</span>}
          {product.badge !== undefined && (
            <span className={`rounded-full px-2 py-0.5 font-bold ${badgeClasses[product.badge]}`}>{productBadgeLabels[product.badge]}</span>
          )}
        </div>
        {product.desc !== '' && <p className="text-sm text-slate-600">{product.desc}</p>}
        {product.url !== undefined ? (
          <button type="button" className="text-sm font-bold text-blue-700 hover:underline" onClick={() => void openExternalWithFallback(product.url ?? '')}>
            صفحة المنتج في المتصفح ←
          </button>
        ) : (
          <p className="text-xs text-slate-500">ضمن عائلة {makerName} — التفاصيل عند الإطلاق.</p>
        )}
      </div>
    </div>
  );
}

function statusLine(listing: CatalogueListing, busy: boolean, failed: boolean): string {
  if (busy) return `جارٍ المزامنة مع موقع ${makerName}…`;
  if (listing.kind === 'shipped') return `قائمة مدمجة — اضغط «تحديث المنتجات» للاتصال بموقع ${makerName}`;
  if (listing.kind === 'live') return `قائمة مزامنة — آخر تحديث: ${formatDayMonthYear(listing.updatedAt ?? listing.fetchedAt)}`;
  const date = formatDayMonthYear(listing.fetchedAt);
  return failed ? `تعذّر الاتصال الآن — تُعرض آخر نسخة محفوظة (${date})` : `نسخة محفوظة (${date}) — اضغط «تحديث المنتجات» لجلب أحدث قائمة`;
}

const footerButton = 'rounded-lg border border-slate-300 bg-white px-3 py-1.5 hover:bg-slate-50 disabled:opacity-60';

export function ProductCatalogueDialog({ onClose }: { readonly onClose: () => void }) {
  const openExternalWithFallback = useAppStore((s) => s.openExternalWithFallback);
  const [listing, setListing] = useState<CatalogueListing | null>(null);
  const [failed, setFailed] = useState(false);
  const [opening, setOpening] = useState(true);
  const [state, refresh] = useRefreshState();
  const started = useRef(false);

  useEffect(() => {
    // Once per opening, also when a development build mounts effects twice.
    if (started.current) return;
    started.current = true;
    let open = true;
    const { loadCatalogue, refreshCatalogue } = useAppStore.getState();
    void (async () => {
      try {
        const shown = await loadCatalogue();
        if (open) setListing(shown);
        const live = await refreshCatalogue();
        if (!open) return;
        if (live === null) setFailed(true);
        else {
          setListing(live);
          setFailed(false);
        }
      } finally {
        if (open) setOpening(false);
      }
    })();
    return () => {
      open = false;
    };
  }, []);

  const manualRefresh = () => refresh(async () => {
    const live = await useAppStore.getState().refreshCatalogue();
    if (live === null) {
      setFailed(true);
      return false;
    }
    setListing(live);
    setFailed(false);
    return true;
  });

  const busy = opening || state === 'busy';
  const footer = (
    <>
      {listing !== null && <p className="text-xs text-slate-500" data-testid="catalogue-status">{statusLine(listing, busy, failed)}</p>}
      <div className="flex flex-wrap gap-2">
        <button type="button" className={footerButton} disabled={busy} onClick={() => void manualRefresh()}>
          {busy ? 'جارٍ التحديث…' : '🔄 تحديث المنتجات'}
        </button>
        <button type="button" className={footerButton} onClick={() => void openExternalWithFallback(makerSiteUrl)}>🏠 موقع تارنويك</button>
        <button type="button" className={footerButton} onClick={() => void openExternalWithFallback(productsPageUrl)}>🌐 الصفحة الكاملة</button>
      </div>
      {state === 'failed' && <p role="status" className="text-red-700">تعذّر جلب أحدث قائمة — قد يكون الاتصال بالإنترنت غير متاح. تُعرض أعلاه آخر نسخة محفوظة.</p>}
      {state === 'ok' && <p role="status" className="text-green-700">تم جلب أحدث قائمة من موقع {makerName} بنجاح.</p>}
    </>
  );

  return (
    <Overlay testId="catalogue-dialog" title={`🚀 منتجات ${makerName}`} onClose={onClose} footer={footer}
             subtitle="أنظمة وتطبيقات جديدة لخدمة عملك — اكتشفها دون مغادرة التطبيق.">
      {listing === null ? (
        <p className="py-10 text-center text-slate-500">جارٍ تحميل قائمة المنتجات…</p>
      ) : (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          {listing.products.map((p) => <ProductCard key={p.id} product={p} />)}
        </div>
      )}
    </Overlay>
  );
}
