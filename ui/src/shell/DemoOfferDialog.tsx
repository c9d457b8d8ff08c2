/*
 * The one-time offer after installation: explore with the demo salon or
 * start empty. It closes only through one of the two choices.
 */
import { useId, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { fileErrorText } from './kit/errorText.ts';
import { useDialogFocus } from './kit/useDialogFocus.ts';

export function DemoOfferDialog() {
  const closeDemoOffer = useAppStore((s) => s.closeDemoOffer);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const panel = useDialogFocus();
  const titleId = useId();

  const choose = async (load: boolean) => {
    setBusy(true);
    setError('');
    try {
      await closeDemoOffer(load);
    } catch (e) {
      setBusy(false);
      setError(`تعذّر تحميل السيناريو التجريبي: ${fileErrorText(e)}`);
    }
  };

  return (
    <div dir="rtl" className="no-print fixed inset-0 z-50 flex items-center justify-center p-4" data-testid="demo-offer">
      <div className="absolute inset-0 bg-black/60" />
      <div ref={panel} role="dialog" aria-modal="true" aria-labelledby={titleId} tabIndex={-1}
           className="relative max-h-[90vh] w-full max-w-xl overflow-y-auto rounded-2xl bg-white p-6 shadow-2xl outline-none">
        <h2 id={titleId} className="mb-1 text-xl font-bold text-slate-800">👋 أهلاً بك في كافيلو برو</h2>
        <p className="mb-4 text-sm text-slate-600">قبل أن نبدأ: كيف تحب أن تستكشف النظام؟ هذا الاختيار يظهر مرة واحدة فقط بعد التثبيت.</p>

        <div className="mb-3 rounded-xl border-2 border-blue-200 bg-blue-50 p-4">
          <div className="mb-1 flex flex-wrap items-center gap-2">
            <h3 className="font-bold text-slate-800">🎬 تحميل سيناريو حلب التجريبي</h3>
            <span className="rounded-full bg-blue-600 px-2 py-0.5 text-xs text-white">مُوصى به للتجربة</span>
          </div>
          <p className="mb-3 text-sm leading-relaxed text-slate-600">
            صالون افتراضي كامل لمدة ثلاثين يوماً: 8 حلاقين، 100 زبون، أكثر من 1,800 موعد، إضافة إلى الديون والمصروفات والحضور. تُزاح التواريخ تلقائياً حول تاريخ اليوم، فتجد مواعيد اليوم مباشرة بعد التحميل — مثالي للتعرّف على كل أقسام النظام قبل إدخال بياناتك.
          </p>
          <button type="button" disabled={busy} onClick={() => void choose(true)}
                  className="w-full rounded-lg bg-blue-600 py-2 font-bold text-white hover:bg-blue-700 disabled:opacity-60">
            {busy ? 'جارٍ تحميل السيناريو... لحظات قليلة' : '🎬 تحميل السيناريو والتجربة'}
          </button>
        </div>

        <div className="mb-3 rounded-xl border border-slate-200 p-4">
          <h3 className="mb-1 font-bold text-slate-800">📋 البدء بقاعدة فارغة</h3>
          <p className="mb-3 text-sm leading-relaxed text-slate-600">
            قاعدة نظيفة جاهزة لبيانات صالونك الحقيقية — الخدمات الافتراضية والعملات وأسعار الصرف جاهزة مسبقاً، وتعدّل عليها من قسم الخدمات والإعدادات في أي وقت.
          </p>
          <button type="button" disabled={busy} onClick={() => void choose(false)}
                  className="w-full rounded-lg border border-slate-300 py-2 font-bold text-slate-700 hover:bg-slate-50 disabled:opacity-60">
            البدء بقاعدة فارغة
          </button>
        </div>

        {error !== '' && (
          <div role="alert" className="mb-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">{error}</div>
        )}
        <p className="text-xs text-slate-500">💡 يمكنك تحميل السيناريو التجريبي أو إزالته لاحقاً في أي وقت من: الإعدادات ← تحميل سيناريو حلب التجريبي.</p>
      </div>
    </div>
  );
}
