/*
 * The settings page, owners only: one card per concern, top to bottom, with
 * a shared status line for what the cards report (kept in sight wherever the
 * page is scrolled) and one busy flag that keeps the page's long file actions
 * from overlapping.
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import { WaTemplatesSection } from '../customers/WaTemplatesSection.tsx';
import { HelpButton } from '../shell/HelpButton.tsx';
import { useAppStore } from '../store/index.ts';
import { UsersPanel } from '../users/UsersPanel.tsx';
import { AboutCard, HelpCard, UpdatesCard } from './AppCards.tsx';
import { AutoBackupCard } from './AutoBackupCard.tsx';
import { DataLocationsCard } from './DataLocationsCard.tsx';
import { DangerZoneCard, DemoCard, ManualBackup, RestoreCard } from './DataReplaceCards.tsx';
import { DisplayPreferencesCard } from './DisplayPreferencesCard.tsx';
import { SalonDetailsCard } from './SalonDetailsCard.tsx';
import type { ShowStatus, StatusKind } from './status.ts';
import { WorkingHoursEditor } from './WorkingHoursEditor.tsx';

const statusMs = 8000;

function useStatusLine(): [{ kind: StatusKind; text: string } | null, ShowStatus] {
  const [status, setStatus] = useState<{ kind: StatusKind; text: string } | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const show = useCallback<ShowStatus>((kind, text) => {
    window.clearTimeout(timer.current);
    setStatus({ kind, text });
    timer.current = window.setTimeout(() => setStatus(null), statusMs);
  }, []);
  return [status, show];
}

export function SettingsPage() {
  const isOwner = useAppStore((s) => s.currentUser?.role === 'owner');
  const isDesktopShell = useAppStore((s) => s.isDesktopShell);
  const [status, showStatus] = useStatusLine();
  const [busy, setBusy] = useState(false);

  const runBusy = useCallback(async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  }, []);

  return (
    <section className="mx-auto max-w-4xl space-y-5 p-6" data-page="settings">
      <div className="flex items-center gap-2">
        <h1 className="text-2xl font-bold text-slate-800">إعدادات التطبيق والنسخ الاحتياطي</h1>
        <HelpButton pageKey="settings" sectionLabel="إعدادات التطبيق" />
      </div>
      {/* Held at the top of the page's area while the page scrolls: the card that reported may be far below the title. */}
      {status !== null && (
        <p role="status" data-testid="settings-status"
           className={`sticky top-0 z-10 rounded-lg border p-3 text-sm font-bold ${
             status.kind === 'ok' ? 'border-green-200 bg-green-50 text-green-800' : 'border-red-200 bg-red-50 text-red-700'
           }`}>
          {/* One line each, its direction its own: a folder path reads left to right. */}
          {status.text.split('\n').map((line, i) => <span key={i} dir="auto" className="block">{line}</span>)}
        </p>
      )}
      <SalonDetailsCard onStatus={showStatus} />
      <DisplayPreferencesCard onStatus={showStatus} />
      <WorkingHoursEditor />
      <WaTemplatesSection />
      {isOwner && <UsersPanel />}
      <AutoBackupCard onStatus={showStatus}>
        <ManualBackup onStatus={showStatus} busy={busy} runBusy={runBusy} />
      </AutoBackupCard>
      <DataLocationsCard onStatus={showStatus} busy={busy} runBusy={runBusy} />
      <RestoreCard onStatus={showStatus} busy={busy} runBusy={runBusy} />
      {isOwner && isDesktopShell && <DemoCard onStatus={showStatus} busy={busy} runBusy={runBusy} />}
      {isOwner && <DangerZoneCard onStatus={showStatus} busy={busy} runBusy={runBusy} />}
      <HelpCard />
      <UpdatesCard />
      <AboutCard />
    </section>
  );
}
