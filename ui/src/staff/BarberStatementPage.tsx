/*
 * Barbers' accounts for a period: one barber's statement with its payout, or
 * every barber's net due. Both read the host's totals of the period; the
 * statement also the host's figures of that barber's service lines, and a
 * window of each of its lists: service rows, attendance days, adjustments.
 * Each reads again when one of them changes. Until they are read the dues
 * stay unknown, and a failed read is shown instead of dues that would look
 * true.
 */
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { useAppStore } from '../store/index.ts';
import { todayLocalDate } from '../store/dates.ts';
import { textOf } from '../store/rowReaders.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { useNavFocus } from '../shell/useNavFocus.ts';
import { DataTable, periodLine, PrintButton, PrintHeader } from '../shell/kit/reportParts.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';
import { LoadFailure, useFollowedLoad, useLastAnswer } from '../shell/kit/useLoaded.tsx';
import type { Loaded } from '../shell/kit/loaded.ts';
import { useWindowCount } from '../shell/kit/useRowWindow.tsx';
import { BarberPayoutDialog } from './BarberPayoutDialog.tsx';
import { barberStatementOfReads, statementSummaryOfTotals, statementWindowRows } from './barberStatement.ts';
import { StatementDetails } from './StatementDetails.tsx';
import { statementPresetRange, statementPresets, type StatementPreset } from './statementPeriod.ts';
import { choiceClass, EmptyState } from './staffUi.tsx';
import { fieldClass } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';

type Tab = 'individual' | 'summary';

/** What the period's figures are read from; any change of these reads them again. */
const followed = ['appointments', 'appointment_services', 'attendance', 'pay_adjustments', 'cash_transactions', 'debts'];

export function BarberStatementPage() {
  const readBarberStatement = useAppStore((s) => s.readBarberStatement);
  const readBarberPayTotals = useAppStore((s) => s.readBarberPayTotals);
  const barbers = useAppStore((s) => s.barbers);
  const salonName = useAppStore((s) => s.salonName);
  const payBarber = useAppStore((s) => s.payBarber);
  const advances = useAppStore((s) => s.advances);
  const openDebts = useAppStore((s) => s.openDebts);
  const customers = useAppStore((s) => s.customers);
  const services = useAppStore((s) => s.services);
  const currencies = useAppStore((s) => s.currencies);
  const exchangeRates = useAppStore((s) => s.exchangeRates);
  const [tab, setTab] = useState<Tab>('individual');
  const [barberId, setBarberId] = useState<string | null>(null);
  const [preset, setPreset] = useState<StatementPreset | null>('this');
  const [range, setRange] = useState(() => statementPresetRange('this', todayLocalDate()));
  const [payingOut, setPayingOut] = useState(false);

  // Each list is read a window at a time, from the top again for another barber or period.
  const statementKey = `${barberId ?? ''}|${range.from}|${range.to}`;
  const [lines, drawMoreLines] = useWindowCount(statementKey, statementWindowRows);
  const [attendance, drawMoreAttendance] = useWindowCount(statementKey, statementWindowRows);
  const [recovered, drawMoreRecovered] = useWindowCount(statementKey, statementWindowRows);
  const [hand, drawMoreHand] = useWindowCount(statementKey, statementWindowRows);
  const loadStatement = useCallback(
    async () => (tab === 'individual' && barberId !== null
      ? { statementKey, reads: await readBarberStatement(barberId, range.from, range.to, { lines, attendance, recovered, hand }) }
      : null),
    [tab, barberId, statementKey, readBarberStatement, range.from, range.to, lines, attendance, recovered, hand],
  );
  const read = useFollowedLoad(followed, loadStatement);
  // While more rows of the same statement are read, the rows already drawn stay.
  const lastRead = useLastAnswer(read);
  const statementRead = useMemo<Loaded<Awaited<ReturnType<typeof loadStatement>>>>(
    () => (read.kind === 'loading' && lastRead?.statementKey === statementKey ? { kind: 'done', value: lastRead } : read),
    [read, lastRead, statementKey],
  );
  const loadTotals = useCallback(
    async () => (tab === 'summary' ? readBarberPayTotals(range.from, range.to) : null),
    [tab, readBarberPayTotals, range.from, range.to],
  );
  const periodTotals = useFollowedLoad(followed, loadTotals);

  useNavFocus('barber_statement', (focus) => {
    setTab(focus.tab);
    if (focus.barberId !== undefined && barbers.some((row) => row.id === focus.barberId)) setBarberId(focus.barberId);
  });

  const pickPreset = (key: StatementPreset) => {
    setPreset(key);
    setRange(statementPresetRange(key, todayLocalDate()));
  };
  const setDate = (changes: Partial<typeof range>) => {
    setPreset(null);
    setRange((current) => ({ ...current, ...changes }));
  };

  const barber = barbers.find((row) => row.id === barberId);
  // No dues (and no payout) until the statement is read, nor after the read failed.
  const statement = useMemo(
    () => (barber !== undefined && statementRead.kind === 'done' && statementRead.value?.statementKey === statementKey
      ? barberStatementOfReads(barber, range.from, range.to, statementRead.value.reads, { advances, openDebts, customers, services })
      : undefined),
    [barber, statementRead, statementKey, range.from, range.to, advances, openDebts, customers, services],
  );
  const summaryFigures = useMemo(
    () => (periodTotals.kind === 'done' && periodTotals.value !== null
      ? statementSummaryOfTotals(barbers, range.from, range.to, periodTotals.value, advances)
      : undefined),
    [periodTotals, barbers, range.from, range.to, advances],
  );
  const period = periodLine(range.from, range.to);

  const submitPayout = async (amount: number, currency: string, exchangeRate: number, date: string, notes: string | undefined) => {
    if (barber === undefined) return;
    await payBarber({
      barber_id: String(barber.id),
      amount,
      currency,
      exchange_rate: exchangeRate,
      date,
      ...(notes === undefined ? {} : { notes }),
    });
    setPayingOut(false);
  };

  const figures = (loaded: Loaded<unknown>, body: () => ReactNode) => {
    if (loaded.kind === 'failed') return <LoadFailure error={loaded.error} />;
    if (loaded.kind === 'loading') return <Loading text="جارٍ تحميل البيانات…" />;
    return body();
  };

  const summary = () => {
    if (summaryFigures === undefined) return null;
    const { lines, total } = summaryFigures;
    const tone = (amount: number) => (amount >= 0 ? 'text-green-700' : 'text-orange-600');
    return (
      <div className="printable-report" data-testid="statement-summary">
        <PrintHeader title={`${salonName} — ملخّص مستحقات الحلاقين`} lines={[period]} />
        <div className="no-print mb-3">
          <h2 className="text-lg font-bold">الملخّص النهائي للمستحقات</h2>
          <p className="text-sm text-slate-500">صافي المستحق لكل حلاق (بعد المكافآت والعقوبات والسلف) ضمن الفترة المحددة — بدون تفاصيل العمليات الحسابية.</p>
        </div>
        {lines.length === 0 ? (
          <p className="text-slate-500">لا يوجد حلاقون مسجّلون</p>
        ) : (
          <DataTable
            columns={['#', 'الحلاق', 'صافي المستحق']}
            empty=""
            rows={lines.map((line, index) => [
              index + 1,
              textOf(line.barber.name),
              <span key="n" className={tone(line.netDue)}>{formatMoney(line.netDue)}</span>,
            ])}
            footer={[`المجموع الكلي (${lines.length} حلاق)`, '', <span key="t" className={tone(total)}>{formatMoney(total)}</span>]}
          />
        )}
      </div>
    );
  };

  return (
    <section className="p-6" data-page="barber_statement">
      <div className="no-print space-y-3">
        <PageTitle page="barber_statement" />
        <div className="flex flex-wrap gap-2">
          <button type="button" data-tab="individual" className={choiceClass(tab === 'individual')} onClick={() => setTab('individual')}>
            👤 كشف فردي
          </button>
          <button type="button" data-tab="summary" className={choiceClass(tab === 'summary')} onClick={() => setTab('summary')}>
            📋 ملخّص تجميعي
          </button>
        </div>
        <div className="rounded-xl border border-slate-200 bg-white p-4" data-testid="statement-period">
          <div className="flex flex-wrap items-end gap-3">
            {statementPresets.map(([key, label]) => (
              <button key={key} type="button" data-preset={key} aria-pressed={preset === key} className={choiceClass(preset === key)}
                      onClick={() => pickPreset(key)}>
                {label}
              </button>
            ))}
            <label className="text-sm">
              <span className="mb-1 block font-bold">من تاريخ</span>
              <DateInput value={range.from} onChange={(from) => setDate({ from })} className={fieldClass} hint={false} />
            </label>
            <label className="text-sm">
              <span className="mb-1 block font-bold">إلى تاريخ</span>
              <DateInput value={range.to} onChange={(to) => setDate({ to })} className={fieldClass} hint={false} />
            </label>
          </div>
          <p className="mt-2 text-xs text-slate-500">تُحتسب المستحقات والعمولات ضمن هذه الفترة فقط.</p>
        </div>
      </div>

      <div className="mt-4">
        {tab === 'summary' ? (
          <div className="space-y-3">
            <PrintButton label="طباعة الملخّص" onPrint={() => printWithTitle({ title: `${salonName} — ملخص مستحقات الحلاقين` })} />
            {figures(periodTotals, summary)}
          </div>
        ) : (
          <div className="space-y-4">
            <div className="no-print flex flex-wrap gap-2">
              {barbers.map((row) => (
                <button key={String(row.id)} type="button" data-barber={textOf(row.name)} className={choiceClass(row.id === barberId)}
                        onClick={() => setBarberId(String(row.id))}>
                  {textOf(row.name)}
                </button>
              ))}
            </div>
            {barber === undefined ? (
              <EmptyState icon="💇" text="اختر حلاقاً لعرض كشف حسابه" />
            ) : (
              <>
                <div className="no-print flex flex-wrap gap-2">
                  <button type="button" className={primaryButton} disabled={statement === undefined} onClick={() => setPayingOut(true)}>
                    💵 تسوية / دفع للحلاق
                  </button>
                  <PrintButton label="طباعة الكشف" onPrint={() => printWithTitle({
                    title: `${salonName} — كشف حساب الحلاق: ${textOf(barber.name)}`,
                    isolationClass: 'printing-statement',
                  })} />
                </div>
                {figures(statementRead, () => statement !== undefined && (
                  <div className="statement-print-area">
                    <PrintHeader title={`${salonName} — كشف حساب الحلاق`} lines={[textOf(barber.name), period]} />
                    <StatementDetails barber={barber} statement={statement}
                                      onMore={{ rows: drawMoreLines, attendance: drawMoreAttendance, recoveredAdjustments: drawMoreRecovered, handAdjustments: drawMoreHand }} />
                  </div>
                ))}
              </>
            )}
          </div>
        )}
      </div>
      {payingOut && barber !== undefined && statement !== undefined && (
        <BarberPayoutDialog
          barberName={textOf(barber.name)}
          outstanding={statement.pay.outstandingDue}
          onClose={() => setPayingOut(false)}
          onSubmit={submitPayout}
          currencies={currencies}
          exchangeRates={exchangeRates}
          defaultDate={todayLocalDate()}
        />
      )}
    </section>
  );
}
