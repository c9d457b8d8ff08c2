/* Attendance, discipline and leaves per period, read from the host: all barbers together, or one barber in detail. */
import { useCallback, useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { formatLongDate, formatLocalDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { attendanceStatusLabels, type AttendanceStatus } from '../store/vocabulary.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { PeriodSelector } from '../reports/PeriodSelector.tsx';
import { periodRange, type PeriodKey } from '../reports/periods.ts';
import { DataTable, periodLine, PrintButton, PrintHeader, Section } from '../shell/kit/reportParts.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { useRowWindow } from '../shell/kit/useRowWindow.tsx';
import { attendanceStatusText } from './attendanceColours.ts';
import { hrPeriodRecords, hrReportRows, type HrPeriodRecords } from './hrRecords.ts';
import { choiceClass } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';

type View = 'aggregate' | 'individual';

const followed = ['attendance', 'pay_adjustments'];

const moneyOrDash = (amount: number): string => (amount === 0 ? '—' : formatMoney(amount));
const byTextDesc = (key: string) => (a: Record<string, unknown>, b: Record<string, unknown>) => textOf(b[key]).localeCompare(textOf(a[key]));

type HrRecords = Parameters<typeof hrReportRows>[1];

/** One barber's records of the period, newest first, each list a window at a time. */
function BarberRecords({ barber, own, windowFrom }: { readonly barber: Row; readonly own: HrPeriodRecords; readonly windowFrom: string }) {
  const attendance = useRowWindow([...own.attendance].sort(byTextDesc('date')), windowFrom);
  const adjustments = useRowWindow([...own.adjustments].sort(byTextDesc('date')), windowFrom);
  const leaves = useRowWindow([...own.leaves].sort(byTextDesc('from_date')), windowFrom);
  return (
    <div className="space-y-4">
      <Section title={`سجل الحضور اليومي — ${textOf(barber.name)}`}>
        <DataTable
          columns={['التاريخ', 'الحالة', 'الدخول', 'الخروج', 'ملاحظات']}
          empty="لا توجد سجلات حضور لهذه الفترة"
          rows={attendance.shown.map((row) => {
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
        {attendance.more}
      </Section>
      <Section title="المكافآت والعقوبات">
        <DataTable
          columns={['التاريخ', 'النوع', 'السبب', 'المبلغ']}
          empty="لا توجد مكافآت أو عقوبات لهذه الفترة"
          rows={adjustments.shown.map((row) => [
            formatLongDate(textOf(row.date)),
            row.kind === 'reward' ? 'مكافأة' : 'عقوبة',
            textOf(row.reason) || '—',
            `${row.kind === 'reward' ? '+' : '-'}${formatMoney(numberOf(row.amount))}`,
          ])}
        />
        {adjustments.more}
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

export function HrReportsPage() {
  const barbers = useAppStore((s) => s.barbers);
  const readStaffRecords = useAppStore((s) => s.readStaffRecords);
  const leaves = useAppStore((s) => s.leaves);
  const salonName = useAppStore((s) => s.salonName);
  const [view, setView] = useState<View>('aggregate');
  const [period, setPeriod] = useState<PeriodKey>('month');
  const [from, setFrom] = useState(() => `${formatLocalDate(new Date()).slice(0, 8)}01`);
  const [to, setTo] = useState(() => formatLocalDate(new Date()));
  const [chosenId, setChosenId] = useState('');

  const range = periodRange(period, from, to);
  const load = useCallback(() => readStaffRecords(range.from, range.to), [readStaffRecords, range.from, range.to]);
  const periodRecords = useFollowedLoad(followed, load);
  const barber = barbers.find((row) => row.id === chosenId) ?? barbers[0];
  const title =
    view === 'aggregate' ? `${salonName} — تقرير الحضور التجميعي` : `${salonName} — تقرير الحضور: ${textOf(barber?.name)}`;

  const aggregate = (records: HrRecords) => {
    const rows = hrReportRows(barbers, records, range.from, range.to);
    return (
      <Section title={`ملخص الحضور والانضباط ${period === 'all' ? '' : 'للفترة'}`.trim()} testId="hr-aggregate">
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
  };

  const individual = (records: HrRecords) => {
    if (barber === undefined) return null;
    return <BarberRecords barber={barber} own={hrPeriodRecords(barber.id, records, range.from, range.to)} windowFrom={`${textOf(barber.id)}|${range.from}|${range.to}`} />;
  };

  const body = () => {
    if (periodRecords.kind === 'failed') return <LoadFailure error={periodRecords.error} />;
    if (periodRecords.kind === 'loading') return <Loading text="جارٍ تحميل البيانات…" />;
    const records = { ...periodRecords.value, leaves };
    return view === 'aggregate' ? aggregate(records) : individual(records);
  };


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
        {body()}
      </div>
    </section>
  );
}
