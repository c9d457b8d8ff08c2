/* The statement block of one barber: cards, how the dues were reached, services, attendance and adjustments (each a window of them), advances. */
import type { ReactNode } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { weekdayNames } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { attendanceStatusLabels, type AttendanceStatus } from '../store/vocabulary.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { DataTable, Section } from '../shell/kit/reportParts.tsx';
import { MoreButton, useRowWindow } from '../shell/kit/useRowWindow.tsx';
import { weekStartDayOf, type PayFigures } from './barberPay.ts';
import { statementWindowRows, wageBasis, type BarberStatement } from './barberStatement.ts';
import { formatWorkDuration } from './workTime.ts';
import { cardShadow } from '../shell/kit/cards.ts';

function Card({ label, value, tone = 'text-slate-800', title }: { label: string; value: number; tone?: string; title?: string }) {
  return (
    <div className={`rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`} title={title} data-stat={label}>
      <div className="text-sm text-slate-600">{label}</div>
      <div className={`mt-1 text-xl font-bold ${tone}`} data-value>{formatMoney(value)}</div>
    </div>
  );
}

function Line({ label, children, strong = false }: { label: string; children: ReactNode; strong?: boolean }) {
  return (
    <div className={`flex justify-between gap-4 border-b border-slate-100 py-1.5 text-sm ${strong ? 'font-bold' : ''}`}>
      <span>{label}</span>
      <span>{children}</span>
    </div>
  );
}

function modelLines(pay: PayFigures, barber: Row): ReactNode {
  const wage = formatMoney(pay.fixedWage);
  const unpaid = (deduction: number) =>
    deduction > 0 && <Line label={`خصم أيام غير مدفوعة (${pay.unpaidDays} يوم)`}>−{formatMoney(deduction)}</Line>;
  switch (pay.payModel) {
    case 'daily':
      return (
        <>
          <Line label="الأجر اليومي الثابت">{wage}</Line>
          {pay.hasAttendance ? (
            <>
              <Line label="أيام حضور / متأخر">{pay.presentDays} يوم</Line>
              <Line label="إجازة مدفوعة">{pay.paidLeaveDays} يوم</Line>
              <Line label="أيام غير مدفوعة (غياب / إجازة غير مدفوعة)">{pay.unpaidDays} يوم</Line>
            </>
          ) : (
            <p className="py-1.5 text-xs text-slate-500">لا يوجد دوام مسجّل ضمن الفترة — تُقدَّر الأيام من التواريخ التي لها خدمات مكتملة.</p>
          )}
          <Line label={`الأجر الأساسي (${pay.wageDays} يوم × ${wage})`}>{formatMoney(pay.baseDues)}</Line>
        </>
      );
    case 'weekly':
      return (
        <>
          <Line label="الأجر الأسبوعي الثابت">{wage}</Line>
          <Line label="بداية أسبوع الحلاق">{weekdayNames[weekStartDayOf(barber)] ?? ''}</Line>
          <Line label="عدد الأسابيع ضمن الفترة">{pay.wageWeeks} أسبوع</Line>
          <Line label={`الأساس (${pay.wageWeeks} × ${wage})`}>{formatMoney(wageBasis(pay))}</Line>
          {unpaid(pay.weeklyDeduction)}
          <Line label="الأجر الأساسي">{formatMoney(pay.baseDues)}</Line>
        </>
      );
    case 'commission':
      return null;
    default:
      return (
        <>
          <Line label="الأجر الشهري الثابت">{wage}</Line>
          <Line label="عدد الأشهر ضمن الفترة">{pay.wageMonths} شهر</Line>
          <Line label={`الأساس (${pay.wageMonths} × ${wage})`}>{formatMoney(wageBasis(pay))}</Line>
          {unpaid(pay.monthlyDeduction)}
          <Line label="الأجر الأساسي">{formatMoney(pay.baseDues)}</Line>
        </>
      );
  }
}

function totalCaption(pay: PayFigures): string {
  if (pay.payModel === 'commission') return `إجمالي العمولات (${pay.completedCount} خدمة)`;
  return pay.commissionDues > 0 ? 'إجمالي المستحق (الأساس + العمولة)' : 'إجمالي المستحق';
}

const signed = (row: Row): string => `${row.kind === 'penalty' ? '−' : '+'}${formatMoney(numberOf(row.amount))}`;

/** What draws the next rows of each of the statement's lists. */
export type StatementMore = Record<'rows' | keyof BarberStatement['more'], () => void>;

export function StatementDetails({ barber, statement, onMore }: { barber: Row; statement: BarberStatement; onMore: StatementMore }) {
  const { pay, rows, rowCount, totals, more } = statement;
  // His advances of every period, as many as the years gave him: a window of them, as of every list.
  const advances = useRowWindow(pay.barberAdvances, String(barber.id), statementWindowRows);
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <Card label={pay.duesLabel} value={pay.dues} />
        <Card label="قيمة الخدمات المنجزة" value={pay.totalRevenue} />
        <Card label="رصيد السلف القائم" value={pay.remainingAdvances}
              title="رصيد السلف القائم لكل العمر (لا ضمن الفترة) — يُخصم من المستحق حتى سداد آخره" />
        <Card label="صافي المستحق" value={pay.netDue} tone={pay.netDue >= 0 ? 'text-green-700' : 'text-orange-600'} />
      </div>
      <div className="flex flex-wrap items-center gap-4 rounded-xl border border-slate-200 bg-white p-4 text-sm" data-testid="paid-line">
        <span>المدفوع للحلاق ضمن الفترة: <b data-testid="paid-to-barber">{formatMoney(pay.paidToBarber)}</b></span>
        <span>
          المتبقّي بعد التسويات:{' '}
          <b className={pay.outstandingDue > 0 ? 'text-orange-600' : 'text-green-700'} data-testid="outstanding-due">
            {formatMoney(pay.outstandingDue)}
          </b>
          {pay.outstandingDue <= 0 && <span className="text-green-700"> ✓ مسدّد</span>}
        </span>
      </div>

      <Section title="تفاصيل احتساب المستحق" testId="dues-details">
        {modelLines(pay, barber)}
        {pay.payModel !== 'commission' && pay.commissionDues > 0 && (
          <Line label={`العمولات على ${pay.completedCount} خدمة مكتملة`}>{formatMoney(pay.commissionDues)}</Line>
        )}
        <Line label={totalCaption(pay)} strong>{formatMoney(pay.dues)}</Line>
      </Section>

      {pay.recoveredDeferred > 0 && (
        <Section title="عمولة مؤجّلة محصّلة ضمن الفترة">
          <Line label="حصتك المستردّة من سداد الزبائن لديونهم">+{formatMoney(pay.recoveredDeferred)}</Line>
          <p className="mt-2 text-xs text-slate-500">
            هذه عمولتك عن خدمات نُفِّذت سابقاً وتأجّل قبضها، وقد حُصِّلت الآن من سداد الزبائن — تُدار من شاشة الديون لا من شؤون العاملين.
          </p>
        </Section>
      )}

      {(pay.hrRewards > 0 || pay.totalPenalties > 0) && (
        <Section title="المكافآت والعقوبات ضمن الفترة">
          {pay.hrRewards > 0 && <Line label="مكافآت">+{formatMoney(pay.hrRewards)}</Line>}
          {pay.totalPenalties > 0 && <Line label="عقوبات">−{formatMoney(pay.totalPenalties)}</Line>}
        </Section>
      )}

      <Section title={`تفصيل المهام المنفّذة (${rowCount})`} testId="statement-rows">
        <DataTable
          columns={['التاريخ', 'الزبون', 'الخدمة', 'المفوتر', 'المقبوض فعلياً', 'النسبة', 'العمولة', 'المؤجَّل']}
          empty="لا خدمات مكتملة ضمن الفترة"
          rows={rows.map((row) => [
            row.date,
            row.customerName,
            row.serviceName,
            formatMoney(row.billed),
            formatMoney(row.received),
            `${row.commissionRate}%`,
            formatMoney(row.commission),
            row.deferredInDebt > 0 ? (
              <span key="d" className="text-orange-600">{formatMoney(row.deferredInDebt)}</span>
            ) : row.recoveredDeferred > 0 ? (
              <span key="d" className="text-green-700"
                    title={`حُصِّلت عمولتك المؤجّلة عن هذه المهمة: ${formatMoney(row.recoveredDeferred)} — تظهر في قسم «عمولة مؤجّلة محصّلة»`}>
                ✓ محصّل
              </span>
            ) : '—',
          ])}
          footer={['المجموع', '', '', formatMoney(totals.billed), formatMoney(totals.received), '', formatMoney(totals.commission), formatMoney(totals.deferred)]}
        />
        {rowCount > rows.length && <MoreButton onMore={onMore.rows} />}
        {statement.deferredInDebts > 0 && (
          <p className="mt-2 text-sm text-orange-700">
            إجمالي عمولتك المؤجّلة غير المحصّلة في ذمة الزبائن (كل الديون المفتوحة، لا ضمن الفترة فقط): <b>{formatMoney(statement.deferredInDebts)}</b>. تُستردّ تلقائياً عند سداد الزبائن لديونهم.
          </p>
        )}
      </Section>

      <Section title="الدوام التفصيلي ضمن الفترة" testId="statement-attendance">
        <DataTable
          columns={['اليوم', 'الحالة', 'الدخول', 'الخروج', 'الفعلي', 'المفروض', 'الفرق']}
          empty="لا سجلات دوام ضمن الفترة"
          rows={statement.attendance.map(({ row, worked, required, difference }) => [
            textOf(row.date),
            attendanceStatusLabels[textOf(row.status) as AttendanceStatus] ?? textOf(row.status),
            textOf(row.check_in) || '—',
            textOf(row.check_out) || '—',
            formatWorkDuration(worked),
            formatWorkDuration(required),
            difference === undefined ? '—' : (
              <span key="f" className={difference >= 0 ? 'text-green-700' : 'text-red-600'}>
                {difference >= 0 ? '+' : '−'}{formatWorkDuration(Math.abs(difference))}
              </span>
            ),
          ])}
        />
        {more.attendance && <MoreButton onMore={onMore.attendance} />}
      </Section>

      {statement.recoveredAdjustments.length > 0 && (
        <Section title="تفصيل العمولة المؤجّلة المحصّلة">
          {statement.recoveredAdjustments.map((row) => (
            <Line key={String(row.id)} label={`${textOf(row.date)} · 💰 تحصيل${textOf(row.reason) !== '' ? ` — ${textOf(row.reason)}` : ''}`}>
              +{formatMoney(numberOf(row.amount))}
            </Line>
          ))}
          {more.recoveredAdjustments && <MoreButton onMore={onMore.recoveredAdjustments} />}
        </Section>
      )}

      {statement.handAdjustments.length > 0 && (
        <Section title="تفصيل المكافآت والعقوبات" testId="statement-adjustments">
          {statement.handAdjustments.map((row) => (
            <Line key={String(row.id)}
                  label={`${textOf(row.date)} · ${row.kind === 'penalty' ? '⚠️ عقوبة' : '🎁 مكافأة'}${textOf(row.reason) !== '' ? ` — ${textOf(row.reason)}` : ''}`}>
              {signed(row)}
            </Line>
          ))}
          {more.handAdjustments && <MoreButton onMore={onMore.handAdjustments} />}
        </Section>
      )}

      {pay.barberAdvances.length > 0 && (
        <Section title="السلف" testId="statement-advances">
          <p className="mb-2 text-xs text-slate-500">
            المعروض هو <b>رصيد السلف القائم لكل العمر</b> (لا ضمن الفترة المختارة) — يُخصم من صافي المستحق حتى سداد آخره، أياً كانت الفترة التي تُعرض.
          </p>
          {advances.shown.map((advance) => {
            const remaining = numberOf(advance.remaining);
            return (
              <Line key={String(advance.id)}
                    label={`${textOf(advance.date)} · ${textOf(advance.reason) || 'سلفة'} — ${formatMoneyWithOriginal(numberOf(advance.amount_syp), numberOf(advance.amount), textOf(advance.currency))}`}>
                {remaining > 0 ? `متبقي ${formatMoney(remaining)}` : 'مسددة ✓'}
              </Line>
            );
          })}
          {advances.more}
        </Section>
      )}
    </div>
  );
}
