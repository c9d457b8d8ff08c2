/*
 * The update offer: release notes, then download and install with progress
 * and a restart; the portable build is sent to the download page instead.
 * It cannot be closed while downloading or installing.
 */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { Hint } from './Hint.tsx';
import { downloadPageUrl } from './makerSite.ts';
import { Modal } from './kit/Modal.tsx';
import { downloadPercent, downloadProgressText } from './updateInstall.ts';
import { errorText } from './kit/errorText.ts';
import { dialogFoot } from './kit/dialogs.tsx';

type Stage = 'info' | 'downloading' | 'installing' | 'error';

const primary = 'rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700';
const plain = 'rounded-lg border border-gray-300 px-4 py-2 hover:bg-gray-50';

export function UpdateDialog() {
  const updateAvailable = useAppStore((s) => s.updateAvailable);
  const updateRaw = useAppStore((s) => s.updateRaw);
  const appVersion = useAppStore((s) => s.appVersion);
  const isPortable = useAppStore((s) => s.isPortable);
  const closeUpdate = useAppStore((s) => s.closeUpdate);
  const dismissUpdate = useAppStore((s) => s.dismissUpdate);
  const installUpdate = useAppStore((s) => s.installUpdate);
  const restartApp = useAppStore((s) => s.restartApp);
  const openExternalWithFallback = useAppStore((s) => s.openExternalWithFallback);
  const [stage, setStage] = useState<Stage>('info');
  const [progress, setProgress] = useState<{ downloaded: number; total: number | null }>({ downloaded: 0, total: null });
  const [message, setMessage] = useState('');

  if (updateAvailable === null) return null;
  const closable = stage === 'info' || stage === 'error';

  const later = async () => {
    await dismissUpdate();
    closeUpdate();
  };

  const install = async () => {
    setStage('downloading');
    setProgress({ downloaded: 0, total: null });
    try {
      if (updateRaw === null) throw new Error('لا يوجد تحديث للتثبيت');
      await installUpdate(updateRaw, (downloaded, total) => setProgress({ downloaded, total }));
      setStage('installing');
      await restartApp();
    } catch (error) {
      setMessage(errorText(error));
      setStage('error');
    }
  };

  const percent = downloadPercent(progress.downloaded, progress.total) ?? 0;

  return (
    <Modal title="🔄 تحديث كافيلو برو" onClose={() => closable && closeUpdate()}>
      <div className="space-y-4" data-testid="update-dialog">
        <div className="flex items-center gap-3 rounded-lg bg-blue-50 p-3">
          <div className="flex-1 space-y-1 text-sm">
            <p>يتوفر إصدار جديد: <span dir="ltr" className="font-bold">{updateAvailable.version}</span></p>
            <p className="text-gray-600">الإصدار المثبت حالياً: <span dir="ltr">{appVersion}</span></p>
          </div>
          <span className="text-3xl" aria-hidden="true">✨</span>
        </div>

        {stage === 'info' && updateAvailable.notes !== '' && (
          <div>
            <p className="mb-1 text-sm font-bold">جديد هذا الإصدار:</p>
            <div className="max-h-40 overflow-y-auto whitespace-pre-line rounded-lg border border-gray-200 p-2 text-sm">{updateAvailable.notes}</div>
          </div>
        )}

        {stage === 'info' && !isPortable && (
          <div className={`${dialogFoot} flex gap-2`}>
            <button type="button" className={primary} onClick={() => void install()}>⬇️ تنزيل وتثبيت</button>
            <button type="button" className={plain} onClick={() => void later()}>لاحقاً</button>
          </div>
        )}

        {stage === 'info' && isPortable && (
          <>
            <p className="rounded-lg bg-amber-50 p-3 text-sm text-amber-800">
              🧳 النسخة المحمولة لا تُحدَّث ذاتياً: نزّل النسخة الجديدة من موقع الشركة واستبدل بها مجلد البرنامج القديم — مجلد Data الذي يحوي بياناتك يبقى كما هو.
            </p>
            <div className={`${dialogFoot} flex gap-2`}>
              <button type="button" className={primary} onClick={() => void openExternalWithFallback(downloadPageUrl)}>🌐 فتح صفحة التنزيل</button>
              <button type="button" className={plain} onClick={() => void later()}>لاحقاً</button>
            </div>
          </>
        )}

        {stage === 'downloading' && (
          <div className="space-y-2">
            <p className="font-bold">جارٍ تنزيل التحديث...</p>
            <p dir="ltr" className="text-end text-sm text-gray-600" data-testid="update-progress">
              {downloadProgressText(progress.downloaded, progress.total)}
            </p>
            <div className="h-3 overflow-hidden rounded-full bg-gray-200">
              <div className="h-full bg-blue-600 transition-all" style={{ width: `${percent}%` }} />
            </div>
            <Hint>اترك النافذة مفتوحة — عند اكتمال التنزيل يبدأ التثبيت ويُعاد تشغيل التطبيق تلقائياً.</Hint>
          </div>
        )}

        {stage === 'installing' && <p className="font-bold text-green-700">اكتمل التنزيل — يبدأ التثبيت الآن ويُعاد تشغيل التطبيق...</p>}

        {stage === 'error' && (
          <div className="space-y-2">
            <p className="font-bold text-red-700">تعذر تنزيل التحديث أو تثبيته:</p>
            <p dir="ltr" className="break-all rounded bg-red-50 p-2 text-xs text-red-800" data-testid="update-error">{message}</p>
            <p className="text-sm text-gray-600">تحقق من اتصال الإنترنت ثم أعد المحاولة — بياناتك لم تتأثر بشيء.</p>
            <div className={`${dialogFoot} flex gap-2`}>
              <button type="button" className={primary} onClick={() => void install()}>إعادة المحاولة</button>
              <button type="button" className={plain} onClick={closeUpdate}>إغلاق</button>
            </div>
          </div>
        )}
      </div>
    </Modal>
  );
}
