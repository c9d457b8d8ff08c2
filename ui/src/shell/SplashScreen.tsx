/* The first screen while the store starts; a click shortens only its minimum time. */
import { useAppStore } from '../store/index.ts';
import productLogoUrl from './assets/kavelopro-logo.png';
import makerLogoUrl from './assets/tarnwick-logo.png';
import { appTitle, appTitleLatin } from './appTitle.ts';
import { makerName, makerNameLatin } from './makerName.ts';

export function SplashScreen({ onSkip }: { onSkip: () => void }) {
  const salonName = useAppStore((s) => s.salonName);
  return (
    <div onClick={onSkip} data-testid="splash"
         className="flex h-screen cursor-pointer flex-col items-center justify-center gap-5 bg-slate-950 text-white select-none">
      <div className="flex flex-col items-center gap-2 [animation:fadeIn_0.6s_ease-out]">
        <img src={makerLogoUrl} alt={makerNameLatin} className="h-16 w-16 object-contain" />
        <div className="text-lg font-bold">{makerName}</div>
        <div dir="ltr" className="text-xs tracking-[0.3em] text-slate-400 uppercase">{makerNameLatin}</div>
      </div>
      <div className="h-px w-32 bg-slate-700" />
      <div className="flex flex-col items-center gap-2 [animation:fadeIn_1s_ease-out]">
        <img src={productLogoUrl} alt="كافيلو برو" className="h-28 w-28 rounded-3xl object-contain" />
        <h1 className="text-3xl font-bold">{appTitle}</h1>
        <div dir="ltr" className="text-sm text-slate-400">{appTitleLatin}</div>
        {salonName !== '' && (
          <div className="mt-1 rounded-full bg-slate-800 px-4 py-1 text-sm text-slate-200">{salonName}</div>
        )}
      </div>
      <div className="mt-4 flex items-center gap-3 text-sm text-slate-400">
        <span className="h-5 w-5 animate-spin rounded-full border-2 border-slate-600 border-t-white" />
        جارٍ التحميل... · انقر للتخطي
      </div>
    </div>
  );
}
