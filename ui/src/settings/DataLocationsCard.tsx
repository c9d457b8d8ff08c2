/*
 * Where the database and the automatic backups live, inside the desktop
 * shell only, and changing the backup folder. A portable copy keeps its
 * data beside the program and changes none of it from here.
 */
import { type ReactNode, useCallback, useEffect, useState } from 'react';
import type { DataPaths } from '../storage/hostCommands.ts';
import { useAppStore } from '../store/index.ts';
import { MoveDatabaseWizard } from './MoveDatabaseWizard.tsx';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import type { ShowStatus } from './status.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton } from '../shell/kit/buttons.ts';

export interface DataLocationsCardProps {
  readonly onStatus: ShowStatus;
  readonly busy: boolean;
  readonly runBusy: (work: () => Promise<void>) => Promise<void>;
}

const openFolder = (path: string) => useAppStore.getState().openExternalUrl(path);

function PathBox({ title, path, folder, children }: {
  readonly title: string;
  readonly path: string;
  /** What "open folder" hands to the system. */
  readonly folder: string;
  readonly children?: ReactNode;
}) {
  return (
    <div className="space-y-2 rounded-lg border border-gray-200 bg-gray-50 p-3">
      <div className="font-bold">{title}</div>
      <div dir="ltr" className="break-all rounded bg-white px-2 py-1 text-start font-mono text-xs">{path}</div>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={plainButton} onClick={() => void openFolder(folder)}>📂 فتح المجلد</button>
        {children}
      </div>
    </div>
  );
}

export function DataLocationsCard({ onStatus, busy, runBusy }: DataLocationsCardProps) {
  const isDesktopShell = useAppStore((s) => s.isDesktopShell);
  const readDataPaths = useAppStore((s) => s.readDataPaths);
  const [paths, setPaths] = useState<DataPaths | null>(null);
  const [moving, setMoving] = useState(false);

  const reload = useCallback(async () => {
    try {
      setPaths(await readDataPaths());
    } catch {
      // Without the paths the card stays hidden.
    }
  }, [readDataPaths]);

  useEffect(() => {
    if (isDesktopShell) void reload();
  }, [isDesktopShell, reload]);

  if (paths === null) return null;

  const changeBackupDir = () =>
    runBusy(async () => {
      try {
        const { chooseFolder, setBackupDir } = useAppStore.getState();
        const dir = await chooseFolder('اختر مجلد النسخ الاحتياطي التلقائي');
        if (dir === null) return;
        await setBackupDir(dir);
        await reload();
        onStatus('ok', `تم تغيير مجلد النسخ الاحتياطي التلقائي إلى:\n${dir}`);
      } catch (failure) {
        onStatus('err', failureText('تعذر تغيير مجلد النسخ: ', failure));
      }
    });

  return (
    <SettingsCard title="أماكن حفظ البيانات" testId="data-locations">
      {paths.pointer_broken && (
        <p className="rounded-lg bg-red-50 p-3 text-sm text-red-700">
          ⚠️ تعذر الوصول إلى آخر مكان مخصص لقاعدة البيانات، فعاد التطبيق إلى المكان الافتراضي. إن كنت نقلت الملفات يدوياً فتحقق من المجلد السابق، أو أعد تحديد المكان عبر معالج النقل أدناه.
        </p>
      )}
      {paths.is_portable && (
        <p className="rounded-lg bg-amber-50 p-3 text-sm text-amber-800">
          🧳 تعمل الآن بالنسخة المحمولة: البيانات محفوظة داخل مجلد Data بجوار ملف التشغيل، ولا تُغيَّر أماكنها من هنا — وهذا ما يجعل كل نسخة محمولة مستقلة ببياناتها.
        </p>
      )}
      <PathBox title="🗄️ قاعدة بيانات الصالون" path={paths.db_path} folder={paths.data_root}>
        {!paths.is_portable && (
          <button type="button" className={plainButton} disabled={busy} onClick={() => setMoving(true)}>📦 نقل قاعدة البيانات...</button>
        )}
      </PathBox>
      <PathBox title="💾 مجلد النسخ الاحتياطي التلقائي" path={paths.backup_dir} folder={paths.backup_dir}>
        {!paths.is_portable && (
          <button type="button" className={plainButton} disabled={busy} onClick={() => void changeBackupDir()}>🔀 تغيير المجلد</button>
        )}
      </PathBox>
      {!paths.is_portable && (
        <p className="text-xs leading-relaxed text-gray-500">
          نقل قاعدة البيانات يتم عبر معالج آمن: نسخة احتياطية إلزامية، ثم نسخ وفحص سلامة، ثم إعادة تشغيل — ويبقى الملف القديم نسخةَ أمان. اختر دائماً مجلداً محلياً بعيداً عن خدمات المزامنة السحابية والأقراص الشبكية.
        </p>
      )}
      {moving && (
        <MoveDatabaseWizard currentDbPath={paths.db_path} onClose={() => {
          setMoving(false);
          void reload();
        }} />
      )}
    </SettingsCard>
  );
}
