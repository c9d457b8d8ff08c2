/* Attendance, discipline and leaves per period, read from the host: all barbers together, or one barber in detail. */
import { useCallback, useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import type { ReadWindow } from '../store/sliceTypes.ts';
import { formatLongDate, formatLocalDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { attendanceStatusLabels, type AttendanceStatus } from '../store/vocabulary.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { PeriodSelector } from '../reports/PeriodSelector.tsx';
import { periodRange, type PeriodKey, type PeriodRange } from '../reports/periods.ts';
import { DataTable, periodLine, PrintButton, PrintHeader, Section } from '../shell/kit/reportParts.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';
import { LoadFailure, useFollowedLoad, useLastAnswer } from '../shell/kit/useLoaded.tsx';
import { MoreButton, useRowWindow, useWindowCount } from '../shell/kit/useRowWindow.tsx';
import { attendanceStatusText } from './attendanceColours.ts';
import { hrReportRowsOfTotals, leavesOverlapping } from './hrRecords.ts';
import { choiceClass } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';

type View = 'aggregate' | 'individual';

const followed = ['attendance', 'pay_adjustments'];

const moneyOrDash = (amount: number): string => (amount === 0 ? '—' : formatMoney(amount));
const byTextDesc = (key: string) => (a: Record<string, unknown>, b: Record<string, unknown>) => textOf(b[key]).localeCompare(textOf(a[key]));

interface BarberReads {
  readonly key: string;
  readonly attendance: ReadWindow;
  readonly adjustments: ReadWindow;
}

/** One barber's records of the period, newest first, each list read and drawn a window at a time. */
function BarberRecords({ barber, range }: { readonly barber: Row; readonly range: PeriodRange }) {
  const readBarberAttendance = useAppStore((s) => s.readBarberAttendance);
  const readBarberAdjustments = useAppStore((s) => s.readBarberAdjustments);
  const allLeaves = useAppStore((s) => s.leaves);
  const barberId = textOf(barber.id);
  const key = `${barberId}|${range.from}|${range.to}`;
  const [attendanceShown, drawMoreAttendance] = useWindowCount(key);
  const [adjustmentsShown, drawMoreAdjustments] = useWindowCount(key);
  const load = useCallback(async (): Promise<BarberReads> => {
    const [attendance, adjustments] = await Promise.all([
      readBarberAttendance(barberId, range.from, range.to, attendanceShown),
      readBarberAdjustments(barberId, range.from, range.to, adjustmentsShown),
    ]);
    return { key, attendance, adjustments };
  }, [readBarberAttendance, readBarberAdjustments, barberId, range.from, range.to, attendanceShown, adjustmentsShown, key]);
  const read = useFollowedLoad(followed, load);
  // While more rows of the same barber and period are read, the rows already drawn stay.
  const lastRead = useLastAnswer(read);
  const leaves = useRowWindow([...leavesOverlapping(allLeaves, barber.id, range.from, range.to)].sort(byTextDesc('from_date')), key);

  if (read.kind === 'failed') return <LoadFailure error={read.error} />;
  const reads = read.kind === 'done' ? read.value : lastRead?.key === key ? lastRead : undefined;
  if (reads === undefined) return <Loading text="جارٍ تحميل البيانات…" />;
  const more = (window: ReadWindow, onMore: () => void) => (window.more ? <MoreButton onMore={onMore} /> : null);
  return (
    <div className="space-y-4">
      <Section title={`سجل الحضور اليومي — ${textOf(barber.name)}`} testId="hr-attendance">
        <DataTable
          columns={['التاريخ', 'الحالة', 'الدخول', 'الخروج', 'ملاحظات']}
          empty="لا توجد سجلات حضور لهذه الفترة"
          rows={reads.attendance.rows.map((row) => {
            const status = textOf(row.status);
            return [
              formatLongDate(textOf(row.date)),
              <span key="status" className={attendanceStatusText[status] ?? ''}>
                {attendanceStatusLabels[status as AttendanceStatus] ?? status}
              </span>,
              textOf(row.check_in) || '—',
              textOf(row.check_out) || '—',
              textOf(row.notes) || '—',
            ];
          })}
        />
        {more(reads.attendance, drawMoreAttendance)}
      </Section>
      <Section title="المكافآت والعقوبات" testId="hr-adjustments">
        <DataTable
          columns={['التاريخ', 'النوع', 'السبب', 'المبلغ']}
          empty="لا توجد مكافآت أو عقوبات لهذه الفترة"
          rows={reads.adjustments.rows.map((row) => [
            formatLongDate(textOf(row.date)),
            row.kind === 'reward' ? 'مكافأة' : 'عقوبة',
            textOf(row.reason) || '—',
            `${row.kind === 'reward' ? '+' : '-'}${formatMoney(numberOf(row.amount))}`,
          ])}
        />
        {more(reads.adjustments, drawMoreAdjustments)}
      </Section>
      <Section title="الإجازات">
        <DataTable
          columns={['من', 'إلى', 'الأيام', 'النوع', 'السبب']}
          empty="لا توجد إجازات لهذه الفترة"
          rows={leaves.shown.map((row) => [
            formatLongDate(textOf(row.from_date)),
            formatLongDate(textOf(row.to_date)),
            numberOf(row.days),
            row.kind === 'paid' ? 'مدفوعة' : 'غير مدفوعة',
            textOf(row.reason) || '—',
          ])}
        />
        {leaves.more}
      </Section>
    </div>
  );
}

/** Every barber's line of the period, from the host's totals and the leaves the store holds. */
function AggregateReport({ range, all }: { readonly range: PeriodRange; readonly all: boolean }) {
  const barbers = useAppStore((s) => s.barbers);
  const leaves = useAppStore((s) => s.leaves);
  const readHrReportTotals = useAppStore((s) => s.readHrReportTotals);
  const load = useCallback(() => readHrReportTotals(range.from, range.to), [readHrReportTotals, range.from, range.to]);
  const totals = useFollowedLoad(followed, load);
  if (totals.kind === 'failed') return <LoadFailure error={totals.error} />;
  if (totals.kind === 'loading') return <Loading text="جارٍ تحميل البيانات…" />;
  const rows = hrReportRowsOfTotals(barbers, totals.value, leaves, range.from, range.to);
  return (
    <Section title={`ملخص الحضور والانضباط ${all ? '' : 'للفترة'}`.trim()} testId="hr-aggregate">
      <DataTable
        columns={['الحلاق', 'حضور', 'تأخير', 'غياب', 'إجازة مدفوعة', 'إجازة غير مدفوعة', 'مكافآت', 'عقوبات', 'الصافي']}
        empty="لا توجد سجلات حضور أو مكافآت أو إجازات لهذه الفترة"
        rows={rows.map((row) => [
          textOf(row.barber.name),
          row.present,
          row.late,
          row.absent,
          row.leavePaid,
          row.leaveUnpaid,
          moneyOrDash(row.rewards),
          moneyOrDash(row.penalties),
          <span key="net" className={row.net >= 0 ? 'text-green-700' : 'text-red-700'}>{moneyOrDash(row.net)}</span>,
        ])}
      />
    </Section>
  );
}

export function HrReportsPage() {
  const barbers = useAppStore((s) => s.barbers);
  const salonName = useAppStore((s) => s.salonName);
  const [view, setView] = useState<View>('aggregate');
  const [period, setPeriod] = useState<PeriodKey>('month');
  const [from, setFrom] = useState(() => `${formatLocalDate(new Date()).slice(0, 8)}01`);
  const [to, setTo] = useState(() => formatLocalDate(new Date()));
  const [chosenId, setChosenId] = useState('');

  const range = periodRange(period, from, to);
  const barber = barbers.find((row) => row.id === chosenId) ?? barbers[0];
  const title =
    view === 'aggregate' ? `${salonName} — تقرير الحضور التجميعي` : `${salonName} — تقرير الحضور: ${textOf(barber?.name)}`;

  return (
    <section className="p-6" data-page="hr_reports">
      <div className="no-print space-y-3">
        <PageTitle page="hr_reports">
          <span className="ms-auto">
            <PrintButton label="طباعة التقرير" onPrint={() => printWithTitle({ title })} />
          </span>
        </PageTitle>
        <div className="flex flex-wrap gap-2">
          <button type="button" className={choiceClass(view === 'aggregate')} onClick={() => setView('aggregate')}>
            📊 تجميعي — كل الحلاقين
          </button>
          <button type="button" className={choiceClass(view === 'individual')} onClick={() => setView('individual')}>
            👤 فردي — حلاق واحد
          </button>
        </div>
        <PeriodSelector period={period} onPeriod={setPeriod} from={from} onFrom={setFrom} to={to} onTo={setTo} includeAll />
        {view === 'individual' && (
          <select className={`${fieldClass} max-w-xs`} value={textOf(barber?.id)} onChange={(e) => setChosenId(e.target.value)}>
            {barbers.map((row) => (
              <option key={String(row.id)} value={String(row.id)}>{textOf(row.name)}</option>
            ))}
          </select>
        )}
      </div>
      <div className="printable-report mt-4">
        <PrintHeader title={title} lines={[period === 'all' ? 'كل الفترات' : periodLine(range.from, range.to)]} />
        {view === 'aggregate' ? (
          <AggregateReport range={range} all={period === 'all'} />
        ) : (
          barber !== undefined && <BarberRecords barber={barber} range={range} />
        )}
      </div>
    </section>
  );
}
