/* The five-step tour shown after the first sign-in; skipping counts as finishing. */
import { useId, useState } from 'react';
import { useDialogFocus } from './kit/useDialogFocus.ts';

export interface OnboardingStep {
  readonly icon: string;
  readonly title: string;
  readonly body: string;
}

export const onboardingSteps: readonly OnboardingStep[] = [
  {
    icon: '👋',
    title: 'مرحباً بك في كافيلو برو',
    body: 'نظام متكامل لإدارة صالونك يعمل بالكامل دون إنترنت: المواعيد، الزبائن، الحلاقون، الصندوق والتقارير — كل شيء في مكان واحد، وبياناتك محفوظة على جهازك فقط.',
  },
  {
    icon: '📅',
    title: 'المواعيد والحجوزات',
    body: 'من شاشة المواعيد تُسجّل حجزاً جديداً باختيار الزبون والخدمات. يمكنك الحجز دون تحديد حلاق الآن، وإسناده لاحقاً قبل إنهاء الخدمة والقبض.',
  },
  {
    icon: '💇',
    title: 'الحلاقون ومستحقاتهم',
    body: 'اضبط لكل حلاق نظام تعويضه من بطاقته: عمولة فقط، أو أجر ثابت يومي أو أسبوعي أو شهري، أو كلاهما معاً — والتطبيق يحتسب المستحقات تلقائياً في كشف الحساب.',
  },
  {
    icon: '💰',
    title: 'القبض والإيصال',
    body: 'عند إنهاء الخدمة افتح نافذة القبض: خصم، دفع جزئي، دَين، أو قبض بعملة أجنبية — ثم اطبع الإيصال فوراً. أي مبلغ غير مقبوض يُسجَّل ديناً على الزبون تلقائياً.',
  },
  {
    icon: '📊',
    title: 'التقارير والأمان',
    body: 'تابع الربح ومستحقات الحلاقين من التقارير والكشوف، وعند كل خروج يحفظ التطبيق نسخة احتياطية تلقائياً. يمكنك إعادة هذه الجولة في أي وقت من إعدادات التطبيق.',
  },
];

export function OnboardingTour({ onFinish }: { onFinish: () => void }) {
  const [index, setIndex] = useState(0);
  const panel = useDialogFocus();
  const titleId = useId();
  const step = onboardingSteps[index] ?? onboardingSteps[0];
  if (step === undefined) return null;
  const isLast = index === onboardingSteps.length - 1;

  return (
    <div ref={panel} role="dialog" aria-modal="true" aria-labelledby={titleId} tabIndex={-1} data-testid="onboarding"
         className="no-print fixed inset-0 z-[60] flex flex-col items-center justify-center bg-gradient-to-br from-slate-950/95 to-blue-950/95 p-4 outline-none">
      <div className="w-full max-w-md">
        <div className="mb-3 flex justify-end">
          <button type="button" onClick={onFinish} className="text-sm text-slate-300 hover:text-white">تخطي الجولة ←</button>
        </div>
        <div className="rounded-2xl bg-white p-6 text-center shadow-2xl">
          <div className="mx-auto mb-4 flex h-20 w-20 items-center justify-center rounded-full bg-blue-50 text-4xl">{step.icon}</div>
          <h2 id={titleId} className="mb-2 text-xl font-bold text-slate-800">{step.title}</h2>
          <p className="leading-relaxed text-slate-600">{step.body}</p>
          <div className="my-5 flex justify-center gap-2">
            {onboardingSteps.map((s, n) => (
              <button key={s.title} type="button" aria-label={`الانتقال إلى الخطوة ${n + 1}`} onClick={() => setIndex(n)}
                      className={`h-2.5 rounded-full transition-all ${n === index ? 'w-6 bg-blue-600' : 'w-2.5 bg-slate-300'}`} />
            ))}
          </div>
          <div className="flex gap-2">
            {index > 0 && (
              <button type="button" onClick={() => setIndex(index - 1)}
                      className="flex-1 rounded-lg border border-slate-300 py-2 font-bold text-slate-700 hover:bg-slate-50">
                السابق
              </button>
            )}
            <button type="button" onClick={() => (isLast ? onFinish() : setIndex(index + 1))}
                    className="flex-1 rounded-lg bg-blue-600 py-2 font-bold text-white hover:bg-blue-700">
              {isLast ? 'ابدأ الاستخدام ✓' : 'التالي'}
            </button>
          </div>
        </div>
        <p className="mt-3 text-center text-sm text-slate-300">خطوة {index + 1} من {onboardingSteps.length}</p>
      </div>
    </div>
  );
}
