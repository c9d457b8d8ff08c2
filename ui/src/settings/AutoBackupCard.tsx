/*
 * How many automatic exit backups are kept, stored straight through the
 * storage adapter. The stored count arrives after the card shows: it fills
 * the field only while nothing has been typed in it.
 */
import { type ReactNode, useEffect, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { SettingsCard, textField } from '../shell/kit/SettingsCard.tsx';
import { backupCountFrom, defaultBackupCount } from './settingsRules.ts';
import type { ShowStatus } from './status.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton } from '../shell/kit/buttons.ts';

/** `children`: the manual backup, shown above the automatic one. */
export function AutoBackupCard({ onStatus, children }: { readonly onStatus: ShowStatus; readonly children?: ReactNode }) {
  const adapter = useAppStore((s) => s.adapter);
  // null until the stored count is read or the field is typed in.
  const [typed, setCount] = useState<string | null>(null);
  const count = typed ?? String(defaultBackupCount);

  useEffect(() => {
    let live = true;
    adapter.getSetting('auto_backup_count').then(
      (stored) => live && stored !== null && stored !== '' && setCount((current) => current ?? stored),
      () => undefined, // the field keeps its default
    );
    return () => {
      live = false;
    };
  }, [adapter]);

  const save = async () => {
    const n = backupCountFrom(count);
    setCount(String(n));
    try {
      await adapter.setSetting('auto_backup_count', String(n));
      onStatus('ok', `تم الحفظ: سيحتفظ التطبيق بآخر ${n} نسخ احتياطية تلقائية عند الخروج.`);
    } catch (failure) {
      onStatus('err', failureText('تعذّر حفظ عدد النسخ: ', failure));
    }
  };

  return (
    <SettingsCard title="النسخ الاحتياطي" testId="backup-card">
      {children}
      <h3 className="font-bold">النسخ الاحتياطي التلقائي عند الخروج</h3>
      <p className="text-sm text-gray-600">
        عند إغلاق التطبيق تُحفظ تلقائياً نسخة احتياطية في مجلد النسخ الاحتياطي (الافتراضي: مجلد Backups الخاص بالتطبيق — يمكن تغييره من بطاقة «أماكن حفظ البيانات» أدناه)، ويحتفظ التطبيق بآخر عدد محدد من النسخ فقط (النسخ الأقدم تُحذف تلقائياً).
      </p>
      <div className="flex flex-wrap items-center gap-2">
        <label htmlFor="auto-backup-count" className="text-sm font-bold">عدد النسخ المحتفظ بها (3–30):</label>
        <input id="auto-backup-count" type="number" min={3} max={30} value={count} onChange={(e) => setCount(e.target.value)}
               className={`${textField} w-24`} dir="ltr" />
        <button type="button" className={plainButton} onClick={() => void save()}>حفظ</button>
      </div>
    </SettingsCard>
  );
}
