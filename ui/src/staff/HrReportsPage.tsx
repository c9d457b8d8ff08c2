/* Attendance, discipline and leaves per period: all barbers together, or one barber in detail. */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { formatLongDate, formatLocalDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { attendanceStatusLabels, type AttendanceStatus } from '../store/vocabulary.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { PeriodSelector } from '../reports/PeriodSelector.tsx';
import { periodRange, type PeriodKey } from '../reports/periods.ts';
import { DataTable, periodLine, PrintButton, PrintHeader, Section } from '../reports/reportParts.tsx';
import { attendanceStatusText } from './attendanceColours.ts';
import { hrPeriodRecords, hrReportRows } from './hrRecords.ts';
import { choiceClass } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';

type View = 'aggregate' | 'individual';

const moneyOrDash = (amount: number): string => (amount === 0 ? '—' : formatMoney(amount));
const byTextDesc = (key: string) => (a: Record<string, unknown>, b: Record<string, unknown>) => textOf(b[key]).localeCompare(textOf(a[key]));

export function HrReportsPage() {
  const barbers = useAppStore((s) => s.barbers);
  const attendance = useAppStore((s) => s.attendance);
  const payAdjustments = useAppStore((s) => s.payAdjustments);
  const leaves = useAppStore((s) => s.leaves);
  const salonName = useAppStore((s) => s.salonName);
  const [view, setView] = useState<View>('aggregate');
  const [period, setPeriod] = useState<PeriodKey>('month');
  const [from, setFrom] = useState(() => `${formatLocalDate(new Date()).slice(0, 8)}01`);
  const [to, setTo] = useState(() => formatLocalDate(new Date()));
  const [chosenId, setChosenId] = useState('');

  const range = periodRange(period, from, to);
  const records = { attendance, payAdjustments, leaves };
  const barber = barbers.find((row) => row.id === chosenId) ?? barbers[0];
  const title =
    view === 'aggregate' ? `${salonName} — تقرير الحضور التجميعي` : `${salonName} — تقرير الحضور: ${textOf(barber?.name)}`;

  const aggregate = () => {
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

  const individual = () => {
    if (barber === undefined) return null;
    const own = hrPeriodRecords(barber.id, records, range.from, range.to);
    return (
      <div className="space-y-4">
        <Section title={`سجل الحضور اليومي — ${textOf(barber.name)}`}>
          <DataTable
            columns={['التاريخ', 'الحالة', 'الدخول', 'الخروج', 'ملاحظات']}
            empty="لا توجد سجلات حضور لهذه الفترة"
            rows={[...own.attendance].sort(byTextDesc('date')).map((row) => {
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
        </Section>
        <Section title="المكافآت والعقوبات">
          <DataTable
            columns={['التاريخ', 'النوع', 'السبب', 'المبلغ']}
            empty="لا توجد مكافآت أو عقوبات لهذه الفترة"
            rows={[...own.adjustments].sort(byTextDesc('date')).map((row) => [
              formatLongDate(textOf(row.date)),
              row.kind === 'reward' ? 'مكافأة' : 'عقوبة',
              textOf(row.reason) || '—',
              `${row.kind === 'reward' ? '+' : '-'}${formatMoney(numberOf(row.amount))}`,
            ])}
          />
        </Section>
        <Section title="الإجازات">
          <DataTable
            columns={['من', 'إلى', 'الأيام', 'النوع', 'السبب']}
            empty="لا توجد إجازات لهذه الفترة"
            rows={[...own.leaves].sort(byTextDesc('from_date')).map((row) => [
              formatLongDate(textOf(row.from_date)),
              formatLongDate(textOf(row.to_date)),
              numberOf(row.days),
              row.kind === 'paid' ? 'مدفوعة' : 'غير مدفوعة',
              textOf(row.reason) || '—',
            ])}
          />
        </Section>
      </div>
    );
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
        {view === 'aggregate' ? aggregate() : individual()}
      </div>
    </section>
  );
}
