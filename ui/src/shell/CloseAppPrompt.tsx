/*
 * Asked before the program closes: a manual backup first, or close at once.
 * Every close still ends with the automatic backup (the caller's onExit).
 */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { Modal } from './kit/Modal.tsx';
import { failureText } from './kit/errorText.ts';
import { makerName } from './makerName.ts';
import { dialogFoot } from './kit/dialogs.tsx';

export interface CloseAppPromptProps {
  readonly onExit: () => void;
  readonly onCancel: () => void;
}

const fullButton = 'w-full rounded-lg py-2 font-bold disabled:cursor-not-allowed disabled:opacity-60';

export function CloseAppPrompt({ onExit, onCancel }: CloseAppPromptProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const backupThenClose = async () => {
    setBusy(true);
    setError('');
    try {
      const path = await useAppStore.getState().exportBackupToFile();
      if (path === null) {
        setBusy(false);
        return;
      }
      onExit();
    } catch (failure) {
      setBusy(false);
      setError(failureText('فشل حفظ النسخة الاحتياطية: ', failure));
    }
  };

  return (
    <Modal title="إغلاق التطبيق" onClose={onCancel}>
      <div className="space-y-3 text-sm leading-relaxed text-slate-700" data-testid="close-prompt">
        <div className="text-center text-4xl">⚠️</div>
        <p className="font-bold">سيتم إغلاق تطبيق كافيلو برو.</p>
        <p>
          هذا التطبيق يتعامل مع <strong>قاعدة بيانات</strong> تحتوي على مواعيدك وحساباتك. ننصحك بشدة بأخذ{' '}
          <strong className="text-blue-700">نسخة احتياطية</strong> قبل الإغلاق حفاظاً على بياناتك.
        </p>
        <p className="rounded-lg bg-green-50 p-3 text-green-800">
          ✓ على كل حال، تُحفظ تلقائياً نسخة احتياطية دوّارة في مجلد Backups عند الإغلاق (يمكن ضبط عدد النسخ من الإعدادات).
        </p>
        <p className="text-xs text-slate-500">
          مسؤولية الحفاظ على البيانات تقع على عاتق المستخدم — {makerName} غير مسؤولة عن فقدان البيانات في حال عدم أخذ نسخ احتياطية دورية.
        </p>
        {error !== '' && <p role="alert" className="rounded-lg border border-red-200 bg-red-50 p-3 text-red-700">{error}</p>}
        <div className={`${dialogFoot} space-y-2`}>
          <button type="button" disabled={busy} onClick={() => void backupThenClose()}
                  className={`${fullButton} bg-blue-600 text-white hover:bg-blue-700`}>
            {busy ? 'جارٍ حفظ النسخة الاحتياطية...' : '💾 نسخ احتياطي ثم إغلاق'}
          </button>
          <button type="button" disabled={busy} onClick={onExit}
                  className={`${fullButton} border border-red-300 text-red-700 hover:bg-red-50`}>
            إغلاق بدون نسخ احتياطي
          </button>
          <button type="button" disabled={busy} onClick={onCancel}
                  className={`${fullButton} border border-slate-300 text-slate-700 hover:bg-slate-50`}>
            إلغاء — البقاء في التطبيق
          </button>
        </div>
      </div>
    </Modal>
  );
}
