/*
 * Moving the database to another folder: a backup first (required), then the
 * host copies the file, checks the copy and points the next start at it.
 * A successful move always ends in a restart, so nothing more is written to
 * the old file after its copy was taken.
 */
import { useState } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface MoveDatabaseWizardProps {
  readonly currentDbPath: string;
  readonly onClose: () => void;
}

type Step = 'intro' | 'choose' | 'done';

/* The restart is never answered: the program ends while the call is open. */
const restartApp = (): void => {
  useAppStore.getState().restartApp().catch(() => undefined);
};

function PathLine({ path }: { readonly path: string }) {
  return <div dir="ltr" className="break-all rounded bg-gray-100 px-2 py-1 text-start font-mono text-xs">{path}</div>;
}

export function MoveDatabaseWizard({ currentDbPath, onClose }: MoveDatabaseWizardProps) {
  const [step, setStep] = useState<Step>('intro');
  const [busy, setBusy] = useState(false);
  const [backupPath, setBackupPath] = useState<string | null>(null);
  const [folder, setFolder] = useState<string | null>(null);
  const [newDbPath, setNewDbPath] = useState('');
  const [error, setError] = useState('');

  const saveBackup = async () => {
    setError('');
    setBusy(true);
    try {
      const path = await useAppStore.getState().exportBackupToFile();
      if (path === null) setError('أُلغي حفظ النسخة الاحتياطية — حفظها قبل النقل إلزامي حفاظاً على بياناتك.');
      else setBackupPath(path);
    } catch (failure) {
      setError(failureText('فشل حفظ النسخة الاحتياطية: ', failure));
    } finally {
      setBusy(false);
    }
  };

  const chooseFolder = async () => {
    setError('');
    try {
      const chosen = await useAppStore.getState().chooseFolder('اختر المجلد الجديد لقاعدة البيانات');
      if (chosen !== null) setFolder(chosen);
    } catch (failure) {
      setError(failureText('تعذر فتح نافذة اختيار المجلد: ', failure));
    }
  };

  const move = async () => {
    if (folder === null) return;
    setError('');
    setBusy(true);
    try {
      setNewDbPath(await useAppStore.getState().moveDatabase(folder));
      setStep('done');
    } catch (failure) {
      setError(failureText('فشل النقل: ', failure));
    } finally {
      setBusy(false);
    }
  };

  // While the host copies, the wizard cannot be closed: a move that succeeds
  // after the wizard went away would miss its restart.
  const close = step === 'done' ? restartApp : busy ? () => undefined : onClose;

  return (
    <Modal title="📦 نقل قاعدة البيانات إلى مكان جديد" onClose={close} wide>
      <div className="space-y-4 text-sm leading-relaxed text-slate-700" data-testid="move-wizard" data-step={step}>
        {error !== '' && (
          <p role="alert" className="whitespace-pre-line rounded-lg border border-red-200 bg-red-50 p-3 text-red-700">{error}</p>
        )}

        {step === 'intro' && (
          <>
            <p>ينقل هذا المعالج قاعدة بيانات الصالون إلى مجلد تختاره أنت. تُنسخ القاعدة إلى المكان الجديد ويُفحص سلامتها قبل الاعتماد، ويبقى الملف القديم نسخةَ أمان إضافية.</p>
            <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-amber-900">
              <div className="mb-1 font-bold">⚠️ قبل أن تختار المجلد الجديد:</div>
              <ul className="list-disc space-y-1 ps-5">
                <li>اختر مجلداً محلياً على قرص الجهاز نفسه (مثال: <span dir="ltr">D:\SalonData</span>).</li>
                <li>تجنّب مجلدات المزامنة مثل OneDrive وGoogle Drive وDropbox — قد تعارض عمل القاعدة.</li>
                <li>تجنّب الأقراص الشبكية والفلاشات — اتصالها غير مضمون وقد تبطئ العمل.</li>
              </ul>
            </div>
            <div className="space-y-1">
              <div className="font-bold">الموقع الحالي للقاعدة:</div>
              <PathLine path={currentDbPath} />
            </div>
            {backupPath === null ? (
              <button type="button" className={primaryButton} disabled={busy} onClick={() => void saveBackup()}>
                {busy ? 'جارٍ الحفظ...' : '💾 احفظ نسخة احتياطية الآن (خطوة إلزامية)'}
              </button>
            ) : (
              <div className="space-y-1 rounded-lg bg-green-50 p-3 text-green-800">
                <div className="font-bold">✓ حُفظت النسخة الاحتياطية في:</div>
                <PathLine path={backupPath} />
              </div>
            )}
            <div className={`${dialogFoot} flex flex-wrap justify-end gap-2`}>
              <button type="button" className={primaryButton} disabled={busy || backupPath === null} onClick={() => setStep('choose')}>
                متابعة ← اختيار المجلد الجديد
              </button>
              <button type="button" className={plainButton} disabled={busy} onClick={onClose}>إلغاء</button>
            </div>
          </>
        )}

        {step === 'choose' && (
          <>
            <p>اختر المجلد الجديد الذي تريد حفظ قاعدة البيانات فيه. يُفضَّل مجلد فارغ مخصص للقاعدة على قرص محلي.</p>
            <div className="space-y-1">
              <div className="font-bold">المجلد المختار:</div>
              {folder === null ? <div className="text-slate-500">لم يُختر مجلد بعد</div> : <PathLine path={folder} />}
            </div>
            <button type="button" className={plainButton} disabled={busy} onClick={() => void chooseFolder()}>
              📂 {folder === null ? 'اختيار مجلد جديد' : 'تغيير المجلد'}
            </button>
            <div className={`${dialogFoot} flex flex-wrap justify-end gap-2`}>
              <button type="button" className={primaryButton} disabled={busy || folder === null} onClick={() => void move()}>
                {busy ? 'جارٍ النسخ وفحص السلامة...' : '📦 انقل قاعدة البيانات الآن'}
              </button>
              <button type="button" className={plainButton} disabled={busy} onClick={() => { setError(''); setStep('intro'); }}>
                → رجوع
              </button>
              <button type="button" className={plainButton} disabled={busy} onClick={onClose}>إلغاء</button>
            </div>
          </>
        )}

        {step === 'done' && (
          <>
            <div className="space-y-1 rounded-lg bg-green-50 p-3 text-green-800">
              <div className="text-2xl">✅</div>
              <div className="font-bold">تم نقل قاعدة البيانات بنجاح</div>
              <PathLine path={newDbPath} />
            </div>
            <p>أُبقيَ على الملف القديم في مكانه السابق نسخةَ أمان إضافية. أعد تشغيل التطبيق الآن ليعتمد الموقع الجديد، وإغلاق هذه النافذة يعيد تشغيله أيضاً.</p>
            <button type="button" className={primaryButton} onClick={restartApp}>🔄 إعادة تشغيل التطبيق الآن</button>
          </>
        )}
      </div>
    </Modal>
  );
}
