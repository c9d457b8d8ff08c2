/*
 * The activity log: every recorded action, newest first, filtered by kind
 * of record, and a purge of entries older than a chosen period. Only the
 * first 200 matching entries are read from the host and drawn; the count
 * covers all of them.
 */
import { useCallback, useState } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { PageTitle } from '../shell/PageTitle.tsx';
import { useAppStore } from '../store/index.ts';
import {
  actionLabel,
  actionStyle,
  entityLabel,
  formatDateTime,
  type PurgeDays,
  purgePeriods,
  textOf,
} from './activityLabels.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton } from '../shell/kit/buttons.ts';
import { LoadFailure, useFollowedLoad, useLastAnswer } from '../shell/kit/useLoaded.tsx';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

const followed = ['activity_log'];

const periodLabel = (days: PurgeDays): string => purgePeriods.find((p) => p.days === days)?.label ?? '';

function PurgeDialog({ days, onDays, onClose, onDone }: {
  readonly days: PurgeDays;
  readonly onDays: (days: PurgeDays) => void;
  readonly onClose: () => void;
  readonly onDone: (deleted: number) => void;
}) {
  const readPurgePreview = useAppStore((s) => s.readPurgePreview);
  const purgeActivityLog = useAppStore((s) => s.purgeActivityLog);
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState('');
  // The preview is worked out once per choice, as the dialog shows it.
  const [now] = useState(() => Date.now());
  const load = useCallback(() => readPurgePreview(days, now), [readPurgePreview, days, now]);
  const preview = useFollowedLoad(followed, load);
  const { old, total } = preview.kind === 'done' ? preview.value : { old: 0, total: 0 };

  const purge = async () => {
    setDeleting(true);
    setError('');
    try {
      onDone(await purgeActivityLog(days));
    } catch (failure) {
      setError(failureText('تعذّر حذف العمليات: ', failure));
    } finally {
      setDeleting(false);
    }
  };

  return (
    <Modal title="🧹 تنظيف سجل العمليات" onClose={() => !deleting && onClose()}>
      <div className="space-y-3 text-sm" data-testid="purge-dialog">
        <p>تُحذف نهائياً كل العمليات الأقدم من المدة التي تختارها، ويبقى الأحدث منها. يفيد هذا لإبقاء السجل خفيفاً مع الاحتفاظ بأيام قريبة للمراجعة عند الحاجة.</p>
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-bold">حذف ما هو أقدم من:</span>
          {purgePeriods.map((p) => (
            <button key={p.days} type="button" aria-pressed={days === p.days} disabled={deleting} onClick={() => onDays(p.days)}
                    className={`rounded-lg border px-3 py-1 ${days === p.days ? 'border-blue-500 bg-blue-50 font-bold' : 'border-gray-300'}`}>
              {p.label}
            </button>
          ))}
        </div>
        <p data-testid="purge-preview">
          سيُحذف <b className="text-red-600">{old}</b> عملية، ويبقى <b>{total - old}</b> عملية حديثة.
        </p>
        <p className="rounded-lg bg-amber-50 p-2 text-amber-800">الحذف نهائي ولا يمكن التراجع عنه — السجل رقابي، فتأكد قبل المتابعة.</p>
        {error !== '' && <div role="alert" className="rounded-lg bg-red-50 p-2 text-red-700">{error}</div>}
        <div className={`${dialogFoot} flex gap-2`}>
          <button type="button" disabled={deleting || old === 0} onClick={() => void purge()}
                  className="rounded-lg bg-red-600 px-4 py-2 font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50">
            {deleting ? 'جارٍ الحذف...' : 'حذف العمليات القديمة'}
          </button>
          <button type="button" className={plainButton} disabled={deleting} onClick={onClose}>إلغاء</button>
        </div>
      </div>
    </Modal>
  );
}

export function ActivityLogPage() {
  const readActivityLog = useAppStore((s) => s.readActivityLog);
  const [kind, setKind] = useState('');
  const [purgeOpen, setPurgeOpen] = useState(false);
  const [days, setDays] = useState<PurgeDays>(7);
  const [result, setResult] = useState('');

  // A kind whose last entries were purged is no longer offered, so it no longer filters either.
  const load = useCallback(() => readActivityLog(kind), [readActivityLog, kind]);
  const loaded = useFollowedLoad(followed, load);
  const answer = useLastAnswer(loaded);
  const log = answer ?? { kinds: [], kind: '', count: 0, entries: [] };
  const shownKind = loaded.kind === 'done' ? log.kind : kind;

  return (
    <section className="space-y-4 p-6" data-page="activity">
      <div>
        <PageTitle page="activity" />
        {answer !== undefined && <p className="-mt-2 text-sm text-gray-600" data-testid="activity-count">{log.count} عملية مسجلة</p>}
        {result !== '' && <p className="mt-1 text-sm font-bold text-green-700" data-testid="purge-result">{result}</p>}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <select value={shownKind} onChange={(e) => setKind(e.target.value)} data-testid="activity-kind" aria-label="تصفية حسب النوع"
                className="rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm">
          <option value="">كل الأنواع</option>
          {log.kinds.map((code) => <option key={code} value={code}>{entityLabel(code)}</option>)}
        </select>
        <button type="button" className={plainButton} title="حذف العمليات الأقدم من مدة تختارها"
                onClick={() => { setResult(''); setPurgeOpen(true); }}>
          🧹 تنظيف السجل
        </button>
      </div>

      {loaded.kind === 'failed' && <LoadFailure error={loaded.error} />}
      {answer !== undefined && loaded.kind !== 'failed' && (log.entries.length === 0 ? (
        <div className="rounded-xl border border-dashed border-gray-300 p-10 text-center text-gray-500">
          <div className="text-3xl">🕐</div>
          <p>لا توجد عمليات مسجلة بعد</p>
        </div>
      ) : (
        <ul className="divide-y divide-gray-100 rounded-xl border border-gray-200 bg-white" data-testid="activity-list">
          {log.entries.map((entry) => {
            const action = textOf(entry.action);
            const details = textOf(entry.details);
            return (
              <li key={String(entry.id)} className="flex items-start gap-3 px-4 py-2">
                <span className={`mt-0.5 shrink-0 rounded px-2 py-0.5 text-xs font-bold ${actionStyle(action)}`}>{actionLabel(action)}</span>
                <div className="min-w-0 flex-1">
                  <div className="text-sm">
                    <span className="font-bold">{entityLabel(textOf(entry.entity_type))}</span>
                    {details !== '' && <span> — {details}</span>}
                  </div>
                  <div className="text-xs text-gray-500">{textOf(entry.user_name) || 'النظام'}</div>
                </div>
                <span dir="ltr" className="shrink-0 text-xs text-gray-500">{formatDateTime(textOf(entry.created_at))}</span>
              </li>
            );
          })}
        </ul>
      ))}

      {purgeOpen && (
        <PurgeDialog days={days} onDays={setDays} onClose={() => setPurgeOpen(false)}
                     onDone={(deleted) => {
                       setPurgeOpen(false);
                       setResult(`حُذفت ${deleted} عملية أقدم من ${periodLabel(days)}`);
                     }} />
      )}
    </section>
  );
}
