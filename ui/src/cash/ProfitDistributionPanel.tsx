/*
 * Paying a period's net profit out to the active partners. The net is the
 * profit report's own figure for the same bounds; each partner is paid at
 * most once per exact period.
 */
import { useCallback, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { cardShadow } from '../shell/kit/cards.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { useReadableDates } from '../shell/kit/useReadableDates.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { periodRange } from '../reports/periods.ts';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { periodReportOf } from '../reports/reportFigures.ts';
import { periodReportCollections } from '../store/reportReads.ts';
import { distributionLines, pendingLines } from './profitDistribution.ts';
import type { DistributionResult } from '../store/sliceTypes.ts';

const followed = ['cash_transactions'] as const;

const dateField = 'w-32 rounded-lg border border-slate-300 px-2 py-1 text-center text-sm';

export function ProfitDistributionPanel() {
  const readPeriodReport = useAppStore((s) => s.readPeriodReport);
  const barbers = useAppStore((s) => s.barbers);
  const services = useAppStore((s) => s.services);
  const expenseCategories = useAppStore((s) => s.expenseCategories);
  const partners = useAppStore((s) => s.partners);
  const readDistributionsFor = useAppStore((s) => s.readDistributionsFor);
  const distributeProfits = useAppStore((s) => s.distributeProfits);
  const [from, setFrom] = useState(() => periodRange('month', '', '').from);
  const [to, setTo] = useState(() => periodRange('today', '', '').to);
  const [busy, setBusy] = useState(false);
  const dates = useReadableDates();
  const [result, setResult] = useState<DistributionResult | null>(null);

  const load = useCallback(() => readPeriodReport({ from, to }), [readPeriodReport, from, to]);
  const loaded = useFollowedLoad(periodReportCollections, load);
  const loadPaid = useCallback(() => readDistributionsFor(from, to), [readDistributionsFor, from, to]);
  const paid = useFollowedLoad(followed, loadPaid);
  const net =
    loaded.kind === 'done' && paid.kind === 'done'
      ? periodReportOf(loaded.value, { barbers, services, expenseCategories }, { from, to }).summary.netProfit
      : 0;
  const lines = distributionLines(partners, paid.kind === 'done' ? paid.value : [], net, from, to);
  const failure = loaded.kind === 'failed' ? loaded.error : paid.kind === 'failed' ? paid.error : undefined;
  const pending = pendingLines(lines);

  const distribute = async () => {
    if (!dates.allReadable) return;
    setBusy(true);
    try {
      setResult(await distributeProfits({ period_from: from, period_to: to, netProfit: net, date: todayLocalDate() }));
    } catch {
      // The rows already posted show as paid; nothing else to say here.
    } finally {
      setBusy(false);
    }
  };

  const tone = net > 0 ? 'text-green-700' : net < 0 ? 'text-red-600' : 'text-slate-500';

  return (
    <section className={`mt-6 rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`} data-testid="distribution-panel">
      <h2 className="mb-3 text-lg font-bold text-slate-800">توزيع أرباح فترة</h2>
      <div className="mb-3 flex flex-wrap items-start gap-3">
        <label className="flex items-start gap-2">
          <span className="pt-1 text-sm font-bold">من</span>
          <DateInput value={from} onChange={setFrom} hint={false} className={dateField} onReadable={dates.reportFor('from')} />
        </label>
        <label className="flex items-start gap-2">
          <span className="pt-1 text-sm font-bold">إلى</span>
          <DateInput value={to} onChange={setTo} hint={false} className={dateField} onReadable={dates.reportFor('to')} />
        </label>
      </div>
      {failure !== undefined ? (
        <LoadFailure error={failure} />
      ) : (
        <>
          <div data-testid="distribution-net">
            <p className={`text-lg font-bold ${tone}`}>
              صافي {net >= 0 ? 'الربح' : 'الخسارة'} للفترة: {formatMoney(net)}
            </p>
            <p className="text-xs text-slate-500">مطابق تماماً لرقم تقرير الأرباح (نفس الدالة المشتركة)</p>
          </div>
          {net <= 0 ? (
            <p className="mt-3 text-slate-600">لا يوجد ربح لتوزيعه عن هذه الفترة — التوزيع متاح فقط عند تحقيق صافي ربح موجب.</p>
          ) : (
            <>
              <ul className="mt-3 divide-y divide-slate-100" data-testid="distribution-lines">
                {lines.map((line) => (
                  <li key={String(line.partner.id)} className="flex items-center gap-2 py-2">
                    <span className="font-bold">{textOf(line.partner.name)}</span>
                    <span className="text-sm text-slate-500">({numberOf(line.partner.share_percent)}%)</span>
                    <span className="ms-auto font-bold" data-share>{formatMoney(line.share)}</span>
                    {line.paid && <span className="rounded-full bg-green-100 px-2 py-0.5 text-xs text-green-800">موزَّع</span>}
                  </li>
                ))}
              </ul>
              {pending.length > 0 && (
                <button type="button" disabled={busy} onClick={() => void distribute()}
                        className="mt-3 rounded-lg bg-emerald-600 px-4 py-2 font-bold text-white hover:bg-emerald-700 disabled:opacity-50">
                  {busy ? 'جارٍ التوزيع…' : `توزيع الأرباح على ${pending.length} شريك`}
                </button>
              )}
              {result !== null && (
                <p className="mt-3 text-green-700" role="status">
                  تم توزيع {formatMoney(result.total)} على {result.count} شريك وتسجيلها في الصندوق.
                </p>
              )}
              {pending.length === 0 && result === null && (
                <p className="mt-3 text-slate-600">كل الشركاء النشطين وُزّعت حصصهم عن هذه الفترة.</p>
              )}
            </>
          )}
        </>
      )}
    </section>
  );
}
