/* The settings page's closing cards: the onboarding tour again, updates, and the version. */
import { useState } from 'react';
import { AboutDialog } from '../shell/AboutDialog.tsx';
import { appTitle } from '../shell/appTitle.ts';
import { downloadPageUrl } from '../shell/makerSite.ts';
import { useAppStore } from '../store/index.ts';
import { Hint } from '../shell/Hint.tsx';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';
import { makerName } from '../shell/makerName.ts';

export function HelpCard() {
  const openOnboarding = useAppStore((s) => s.openOnboarding);
  return (
    <SettingsCard title="المساعدة والتعلّم">
      <p className="text-sm text-gray-600">إن كنت جديداً على التطبيق أو أردت تذكّر أساسياته، أعد الجولة التعريفية المختصرة.</p>
      <button type="button" className={plainButton} onClick={openOnboarding}>🧭 إعادة الجولة التعريفية</button>
    </SettingsCard>
  );
}

type UpdateMessage = { readonly kind: 'ok' | 'info' | 'err'; readonly text: string } | null;

const messageTone = { ok: 'bg-green-50 text-green-800', info: 'bg-blue-50 text-blue-800', err: 'bg-red-50 text-red-700' } as const;

export function UpdatesCard() {
  const appVersion = useAppStore((s) => s.appVersion);
  const isPortable = useAppStore((s) => s.isPortable);
  const updateAvailable = useAppStore((s) => s.updateAvailable);
  const checkForUpdates = useAppStore((s) => s.checkForUpdates);
  const openUpdate = useAppStore((s) => s.openUpdate);
  const openExternalWithFallback = useAppStore((s) => s.openExternalWithFallback);
  const [checking, setChecking] = useState(false);
  const [message, setMessage] = useState<UpdateMessage>(null);

  const check = async () => {
    setChecking(true);
    setMessage(null);
    try {
      const outcome = await checkForUpdates(true);
      if (outcome === 'available') {
        setMessage({ kind: 'info', text: `يتوفر إصدار جديد: ${useAppStore.getState().updateAvailable?.version ?? ''}` });
        openUpdate();
      } else if (outcome === 'up-to-date') {
        setMessage({ kind: 'ok', text: 'أنت على أحدث إصدار — لا جديد حالياً.' });
      } else {
        setMessage({ kind: 'err', text: 'تعذر الاتصال بخادم التحديث — تحقق من اتصال الإنترنت ثم أعد المحاولة.' });
      }
    } finally {
      setChecking(false);
    }
  };

  return (
    <SettingsCard title="تحديثات التطبيق" testId="updates-card">
      <p className="text-sm">الإصدار المثبت حالياً: <span dir="ltr" className="font-bold">{appVersion}</span></p>
      {isPortable ? (
        <>
          <p className="rounded-lg bg-amber-50 p-3 text-sm text-amber-800">
            🧳 النسخة المحمولة لا تُحدَّث ذاتياً — عند صدور إصدار جديد نزّل الحزمة الكاملة من موقع الشركة واستبدل بها مجلد البرنامج، ومجلد Data الذي يحوي بياناتك يبقى كما هو.
          </p>
          <button type="button" className={plainButton} onClick={() => void openExternalWithFallback(downloadPageUrl)}>🌐 فتح صفحة تنزيل البرنامج</button>
        </>
      ) : (
        <div className="flex flex-wrap gap-2">
          {updateAvailable !== null && (
            <button type="button" className={primaryButton} onClick={openUpdate}>
              ✨ يتوفر إصدار جديد: {updateAvailable.version} — عرض التفاصيل والتثبيت
            </button>
          )}
          <button type="button" className={plainButton} disabled={checking} onClick={() => void check()}>
            {checking ? 'جارٍ التحقق...' : '🔄 التحقق من التحديثات الآن'}
          </button>
        </div>
      )}
      {message !== null && <p role="status" className={`rounded-lg p-2 text-sm font-bold ${messageTone[message.kind]}`}>{message.text}</p>}
      <Hint>يتحقق التطبيق تلقائياً من الإصدارات الجديدة كل 6 ساعات عند توفر الإنترنت، ويكتفي بإشعار هادئ دون أي مقاطعة. تثبيت التحديث لا يمسّ بياناتك أبداً.</Hint>
    </SettingsCard>
  );
}

export function AboutCard() {
  const appVersion = useAppStore((s) => s.appVersion);
  const [aboutOpen, setAboutOpen] = useState(false);
  return (
    <SettingsCard title="حول التطبيق">
      <p className="text-sm">
        {appTitle} — نظام إدارة الصالونات · الإصدار <span dir="ltr">{appVersion}</span>
      </p>
      <button type="button" className={plainButton} onClick={() => setAboutOpen(true)}>ℹ️ عن كافيلو برو و{makerName}</button>
      {aboutOpen && <AboutDialog onClose={() => setAboutOpen(false)} />}
    </SettingsCard>
  );
}
