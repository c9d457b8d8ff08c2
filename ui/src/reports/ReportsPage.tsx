/*
 * The period report: revenue, expenses, wages and the net result of a
 * period, with the tables behind them. Its periods count from the day on
 * screen, so a past month can be read by moving the header's day.
 */
import { useCallback, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { formatLongDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { paidAmountSyp, recordAmount, recordCurrency, unpaidAmount, unpaidAmountSyp } from '../cash/owedRecords.ts';
import { periodReportCollections } from '../store/reportReads.ts';
import { PeriodSelector } from './PeriodSelector.tsx';
import { periodRange, periodRangeOn, type PeriodKey, type PeriodRange } from './periods.ts';
import { periodReportOf, type PeriodReportTotals } from './reportFigures.ts';
import { DataTable, PrintButton, PrintHeader, Section, periodLine } from '../shell/kit/reportParts.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';
import { StatCard, signedTone, type Tone } from './StatCard.tsx';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { useRowWindow } from '../shell/kit/useRowWindow.tsx';

const noData = 'لا توجد بيانات لهذه الفترة';

const signed = (amount: number): string => `${amount > 0 ? '+' : ''}${formatMoney(amount)}`;

function Report({ totals, range }: { totals: PeriodReportTotals; range: PeriodRange }) {
  const barbers = useAppStore((s) => s.barbers);
  const services = useAppStore((s) => s.services);
  const expenseCategories = useAppStore((s) => s.expenseCategories);
  const report = periodReportOf(totals, { barbers, services, expenseCategories }, range);
  const { summary, completedCount, payableSums } = report;
  // Years of payables are drawn a window at a time; the footer's sums still cover all of them.
  const payables = useRowWindow(report.payables, `${range.from}|${range.to}`);
  const net = summary.netProfit;
  const netTone: Tone = net > 0 ? 'green' : net < 0 ? 'red' : 'blue';
  const netLabel = net > 0 ? 'صافي الربح' : net < 0 ? 'صافي الخسارة' : 'التعادل المالي';

  return (
    <div className="space-y-4">
      <p className="no-print text-slate-600" data-testid="report-period">
        الفترة: {formatLongDate(range.from)} — {formatLongDate(range.to)} · {completedCount} موعد مكتمل
      </p>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-5" data-testid="report-cards">
        <StatCard icon="💰" label="الإيرادات" value={formatMoney(summary.revenue)} tone="emerald" />
        {summary.walkInCount > 0 && (
          <>
            <StatCard icon="📅" label="إيراد الحجوزات المسبقة" value={formatMoney(summary.bookedRevenue)} tone="blue" />
            <StatCard icon="⚡" label={`إيراد الزبون المباشر (${summary.walkInCount})`} value={formatMoney(summary.walkInRevenue)} tone="teal" />
          </>
        )}
        <StatCard icon="💸" label="المصروفات" value={formatMoney(summary.totalExpenses)} tone="red" />
        <StatCard icon="💇" label="عمولات الحلاقين" value={formatMoney(summary.commissions)} tone="purple" />
        {summary.baseWages > 0 && <StatCard icon="🧾" label="الأجور الثابتة" value={formatMoney(summary.baseWages)} tone="amber" />}
        {summary.exchangeDiff !== 0 && (
          <StatCard icon="💱" label="فروقات أسعار الصرف" value={signed(summary.exchangeDiff)} tone={summary.exchangeDiff > 0 ? 'green' : 'red'} />
        )}
        <StatCard icon={net >= 0 ? '📈' : '📉'} label={netLabel} value={formatMoney(net)} tone={netTone} />
      </div>

      <Section title="أداء الحلاقين" testId="barber-performance">
        <DataTable
          columns={['الحلاق', 'مواعيد مكتملة', 'الإيراد', 'العمولة']}
          rows={report.barbers.map((r) => [
            textOf(r.barber.name), r.count, formatMoney(r.revenue), formatMoney(r.commission),
          ])}
          empty={noData}
        />
      </Section>

      <Section title="الخدمات الأكثر طلباً" testId="service-demand">
        <DataTable
          columns={['الخدمة', 'عدد المرات', 'الإيراد']}
          rows={report.services.map((r) => [
            textOf(r.service.name), r.count, formatMoney(r.revenue),
          ])}
          empty={noData}
        />
      </Section>

      <Section title="المصروفات حسب التصنيف" testId="expense-categories">
        <DataTable
          columns={['التصنيف', 'عدد العمليات', 'المجموع']}
          rows={report.expenses.map((r) => [r.category, r.count, formatMoney(r.total)])}
          empty="لا توجد مصروفات لهذه الفترة"
        />
      </Section>

      <Section title="التزامات الصالون (مستحقات علينا)" testId="period-payables">
        <DataTable
          columns={['الجهة', 'الوصف', 'الإجمالي', 'المدفوع', 'الباقي', 'فرق الصرف', 'الحالة']}
          rows={payables.shown.map((p) => {
            const currency = recordCurrency(p);
            const diff = numberOf(p.exchange_diff_syp);
            return [
              textOf(p.party_name),
              textOf(p.description) || '—',
              formatMoneyWithOriginal(numberOf(p.amount_syp), recordAmount(p), currency),
              formatMoneyWithOriginal(paidAmountSyp(p), numberOf(p.paid_amount), currency),
              formatMoneyWithOriginal(unpaidAmountSyp(p), unpaidAmount(p), currency),
              diff === 0 ? '—' : <span className={signedTone(diff)}>{signed(diff)}</span>,
              p.status === 'paid' ? 'مسدد' : 'مفتوح',
            ];
          })}
          footer={['الإجمالي', '', formatMoney(payableSums.total), formatMoney(payableSums.paid), formatMoney(payableSums.open), formatMoney(payableSums.exchangeDiff), '']}
          empty="لا توجد التزامات لهذه الفترة"
        />
        {payables.more}
      </Section>
    </div>
  );
}

export function ReportsPage() {
  const readPeriodReport = useAppStore((s) => s.readPeriodReport);
  const salonName = useAppStore((s) => s.salonName);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const [period, setPeriod] = useState<PeriodKey>('month');
  const [customFrom, setCustomFrom] = useState(() => periodRange('month', '', '').from);
  const [customTo, setCustomTo] = useState(() => periodRange('today', '', '').to);
  const { from, to } = periodRangeOn(selectedDate, period, customFrom, customTo);

  const load = useCallback(() => readPeriodReport({ from, to }), [readPeriodReport, from, to]);
  const loaded = useFollowedLoad(periodReportCollections, load);

  return (
    <section className="printable-report space-y-4 p-6" data-page="reports">
      <PageTitle page="reports">
        <span className="ms-auto">
          <PrintButton label="طباعة التقرير" onPrint={() => printWithTitle({ title: `${salonName} — تقرير الإيرادات والأرباح` })} />
        </span>
      </PageTitle>
      <PeriodSelector period={period} onPeriod={setPeriod} from={customFrom} onFrom={setCustomFrom} to={customTo}
                      onTo={setCustomTo} includeAll={false} />
      <PrintHeader title={`${salonName} — تقرير`} lines={[periodLine(from, to)]} />
      {loaded.kind === 'loading' && <Loading text="جارٍ تحميل التقرير..." />}
      {loaded.kind === 'failed' && <LoadFailure error={loaded.error} />}
      {loaded.kind === 'done' && <Report totals={loaded.value} range={{ from, to }} />}
    </section>
  );
}
