/* The maker's news: the cached feed from the store, refreshed on demand. */
import { useAppStore } from '../store/index.ts';
import type { NewsTag } from './newsFeed.ts';
import { newsPageUrl } from './newsFeed.ts';
import { Overlay } from './Overlay.tsx';
import { useRefreshState } from './useRefreshState.ts';
import { makerName } from './makerName.ts';

export const newsTagStyles: Readonly<Record<NewsTag, { label: string; className: string }>> = {
  update: { label: 'تحديث للتطبيق', className: 'bg-blue-100 text-blue-800' },
  offer: { label: 'عرض أو خصم', className: 'bg-amber-100 text-amber-800' },
  product: { label: 'تطبيق جديد', className: 'bg-purple-100 text-purple-800' },
  news: { label: 'خبر', className: 'bg-gray-100 text-gray-700' },
};

const footerButton = 'rounded-lg border border-slate-300 bg-white px-3 py-1.5 hover:bg-slate-50 disabled:opacity-60';

export function NewsDialog() {
  const items = useAppStore((s) => s.newsItems);
  const updatedAt = useAppStore((s) => s.newsUpdatedAt);
  const fetchNews = useAppStore((s) => s.fetchNews);
  const closeNews = useAppStore((s) => s.closeNews);
  const openExternalUrl = useAppStore((s) => s.openExternalUrl);
  const [state, refresh] = useRefreshState();

  const footer = (
    <>
      <p className="text-xs text-slate-500">تصل الأخبار تلقائياً عند فتح التطبيق، ويمكن تحديثها يدوياً هنا.</p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={footerButton} disabled={state === 'busy'} onClick={() => void refresh(() => fetchNews(true))}>
          {state === 'busy' ? 'جارٍ التحديث...' : '🔄 تحديث الأخبار'}
        </button>
        <button type="button" className={footerButton} onClick={() => void openExternalUrl(newsPageUrl)}>🌐 صفحة الأخبار الكاملة</button>
      </div>
      {state === 'failed' && <p role="status" className="text-red-700">تعذر جلب آخر الأخبار — قد يكون الاتصال بالإنترنت غير متاح. تُعرض أعلاه آخر نسخة محفوظة.</p>}
      {state === 'ok' && <p role="status" className="text-green-700">تم جلب آخر الأخبار بنجاح.</p>}
    </>
  );

  return (
    <Overlay testId="news-dialog" title={`📢 أخبار ${makerName} وعروضها`} onClose={closeNews} footer={footer}
             subtitle="كل جديد من الشركة: تحديثات التطبيقات، العروض والخصومات، والتطبيقات الجديدة.">
      {items.length === 0 ? (
        <div className="py-10 text-center">
          <div className="text-4xl">📭</div>
          <p className="mt-2 font-bold">لا توجد أخبار حالياً</p>
          <p className="text-sm text-slate-500">عد لاحقاً — كلما أصدرت {makerName} تحديثاً أو عرضاً أو تطبيقاً جديداً سيظهر هنا مباشرة.</p>
        </div>
      ) : (
        <div className="space-y-3">
          {updatedAt !== '' && <p className="text-xs text-slate-500">نسخة الأخبار المحفوظة — آخر تحديث: {updatedAt}</p>}
          {items.map((item) => (
            <article key={item.id} className="rounded-lg border border-slate-200 bg-white p-4">
              <div className="mb-1 flex items-center gap-2 text-xs">
                <span className={`rounded-full px-2 py-0.5 font-bold ${newsTagStyles[item.tag].className}`}>{newsTagStyles[item.tag].label}</span>
                {item.date !== '' && <span className="text-slate-500">{item.date}</span>}
              </div>
              <h3 className="font-bold">{item.title}</h3>
              {item.body !== '' && <p className="mt-1 whitespace-pre-line text-sm text-slate-700">{item.body}</p>}
              {item.link !== undefined && (
                <button type="button" className="mt-2 text-sm font-bold text-blue-700 hover:underline" onClick={() => void openExternalUrl(item.link ?? '')}>
                  عرض التفاصيل ←
                </button>
              )}
            </article>
          ))}
        </div>
      )}
    </Overlay>
  );
}
