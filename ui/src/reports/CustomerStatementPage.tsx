/*
 * Customer statements: the period's split between registered customers and
 * walk-ins, and one customer's visits, carried credit and debts. The
 * summary reads the host's totals of the period's visits and the window of
 * its ranking on screen, a statement the
 * customer's own visits; each reads again when the period, the customer or
 * the visits change.
 */
import { useCallback, useState, type ReactNode } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { availableCredit, creditAppointmentOf, customerCreditHistory } from '../store/credit.ts';
import { formatLongDate, todayLocalDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { DateInput } from '../shell/kit/DateInput.tsx';
import { foreignOpenBalances } from '../shell/foreignOpenBalances.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { useNavFocus } from '../shell/useNavFocus.ts';
import { paidAmountSyp, recordAmount, recordCurrency, unpaidAmount, unpaidAmountSyp } from '../cash/owedRecords.ts';
import {
  creditLines,
  debtDescription,
  rankingRows,
  statementPresetRange,
  summaryOfTotals,
  visitLines,
  type StatementPreset,
} from './customerStatement.ts';
import { DataTable, PrintButton, PrintHeader, Section, periodLine } from '../shell/kit/reportParts.tsx';
import { Loading } from '../shell/kit/useLoaded.tsx';
import { StatCard } from './StatCard.tsx';
import { balanceTotals, newestFirst } from './statementFigures.ts';
import { LoadFailure, useFollowedLoad, useLastAnswer } from '../shell/kit/useLoaded.tsx';
import type { Loaded } from '../shell/kit/loaded.ts';
import { MoreButton, useRowWindow, useWindowCount } from '../shell/kit/useRowWindow.tsx';
import { pickerMoreText, statementPickerList } from '../customers/customerPicker.ts';
import { datedIn } from './visitFigures.ts';
import type { PeriodRange } from './periods.ts';
import type { CustomerSummary, CustomerVisits } from '../store/sliceTypes.ts';

/** One customer's visits with their lines, his debts and the visits they were left on, and the catalogue that names the lines. */
interface StatementData extends CustomerVisits {
  readonly services: Row[];
}

const summaryCollections = ['appointments', 'customers'];

/** The summary of the period it was read for. */
interface PeriodSummary {
  readonly periodKey: string;
  readonly data: CustomerSummary;
}
const statementCollections = ['appointments', 'appointment_services', 'debts', 'services'];

type Tab = 'summary' | 'individual';

const presets: readonly { key: StatementPreset; label: string }[] = [
  { key: 'this_month', label: 'هذا الشهر' },
  { key: 'last_month', label: 'الشهر الماضي' },
  { key: 'all_time', label: 'كل الوقت' },
];

/** Whether the period on screen is the preset's, so that its button reads as chosen. */
function isPresetRange(key: StatementPreset, range: PeriodRange): boolean {
  const preset = statementPresetRange(key, todayLocalDate());
  return preset.from === range.from && preset.to === range.to;
}

const longOrDash = (date: unknown): string => (typeof date === 'string' && date !== '' ? formatLongDate(date) : '—');

/** A read's answer once it is in; null answers (nothing asked) show nothing. */
function Shown<T>({ loaded, show }: { loaded: Loaded<T | null>; show: (value: T) => ReactNode }) {
  if (loaded.kind === 'loading') return <Loading text="جارٍ تحميل البيانات..." />;
  if (loaded.kind === 'failed') return <LoadFailure error={loaded.error} />;
  return loaded.value === null ? null : show(loaded.value);
}

function SummaryTab({ data, range, onPick, onMore }: { data: CustomerSummary; range: PeriodRange; onPick: (id: string) => void; onMore: () => void }) {
  const customers = useAppStore((s) => s.customers);
  const salonName = useAppStore((s) => s.salonName);
  const summary = summaryOfTotals(data.totals);
  const ranking = rankingRows(customers, data.ranked);
  const title = `${salonName} — كشف حساب الزبائن`;
  return (
    <div className="printable-report space-y-4" data-testid="statement-summary">
      <PrintHeader title={title} lines={[periodLine(range.from, range.to)]} />
      <div className="grid grid-cols-3 gap-3">
        <StatCard label="إجمالي إيرادات الفترة" value={formatMoney(summary.total)} tone="emerald">{summary.visits} زيارة مكتملة</StatCard>
        <StatCard label="زبائن دائمون (مسجّلون)" value={formatMoney(summary.registeredRevenue)} tone="blue">
          {summary.registeredShare}% · {summary.registeredVisits} زيارة
        </StatCard>
        <StatCard label="زبائن غير دائمين" value={formatMoney(summary.walkInRevenue)} tone="amber">
          {summary.walkInShare}% · {summary.walkInVisits} زيارة
        </StatCard>
      </div>
      {summary.total > 0 && (
        <div className="flex h-8 overflow-hidden rounded-lg text-xs font-bold text-white" data-testid="split-bar">
          <div className="flex items-center justify-center bg-blue-600" style={{ width: `${summary.registeredShare}%` }}>
            دائمون {summary.registeredShare}%
          </div>
          <div className="flex items-center justify-center bg-amber-400 text-amber-950" style={{ width: `${summary.walkInShare}%` }}>
            غير دائمين {summary.walkInShare}%
          </div>
        </div>
      )}
      <Section title="الزبائن الدائمون حسب الإيراد" testId="customer-ranking">
        <DataTable
          columns={['#', 'الزبون', 'الزيارات', 'آخر زيارة', 'الإيراد']}
          rows={ranking.map((r, i) => [i + 1, textOf(r.customer.name), r.visits, longOrDash(r.customer.last_visit), formatMoney(r.revenue)])}
          footer={[`المجموع (${data.rankedCount} زبون)`, '', summary.registeredVisits, '', formatMoney(summary.registeredRevenue)]}
          onRow={(i) => {
            const row = ranking[i];
            if (row) onPick(String(row.customer.id));
          }}
          empty="لا توجد زيارات مكتملة لزبائن مسجّلين ضمن الفترة"
        />
        {data.rankedCount > ranking.length && <MoreButton onMore={onMore} />}
      </Section>
      <PrintButton label="طباعة الملخّص" onPrint={() => printWithTitle({ title })} />
    </div>
  );
}

function CustomerStatement({ customer, data, range }: { customer: Row; data: StatementData; range: PeriodRange }) {
  const barbers = useAppStore((s) => s.barbers);
  const salonName = useAppStore((s) => s.salonName);
  const name = textOf(customer.name);
  const openDebts = useAppStore((s) => s.openDebts);
  const own = data.appointments.filter((a) => a.customer_id === customer.id);
  const visits = visitLines(datedIn(own, range), data.appointmentServices, data.services, openDebts);
  const completed = visits.filter((v) => v.received !== null);
  const credit = data.appointments.map(creditAppointmentOf);
  const history = creditLines(customerCreditHistory(credit, String(customer.id)));
  const creditNow = availableCredit(credit, String(customer.id));
  const debts = newestFirst(data.debts);
  const debtTotals = balanceTotals(debts);
  const foreign = foreignOpenBalances(debts);
  const phone = textOf(customer.phone);
  const preferred = textOf(customer.preferred_barber_id);
  const drawnFrom = `${textOf(customer.id)}|${range.from}|${range.to}`;
  const visitWindow = useRowWindow(visits, drawnFrom);
  const historyWindow = useRowWindow(history, drawnFrom);
  const debtWindow = useRowWindow(debts, drawnFrom);

  return (
    <div className="statement-print-area space-y-4" data-testid="customer-statement">
      <PrintHeader title={`${salonName} — كشف حساب الزبون`} lines={[name, periodLine(range.from, range.to)]} />
      <PrintButton label="طباعة الكشف"
                   onPrint={() => printWithTitle({ title: `${salonName} — كشف حساب الزبون: ${name}`, isolationClass: 'printing-statement' })} />
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <StatCard label="إيراد الفترة" value={formatMoney(completed.reduce((sum, v) => sum + (v.received ?? 0), 0))} tone="emerald" />
        <StatCard label="زيارات الفترة" value={completed.length} tone="blue" />
        <StatCard label="إجمالي الزيارات (كلي)" value={numberOf(customer.visit_count)} tone="slate" />
        <StatCard label="آخر زيارة" value={longOrDash(customer.last_visit)} tone="slate" />
      </div>
      <p className="flex flex-wrap gap-4 text-sm text-slate-700">
        {phone !== '' && <span>الهاتف: <span dir="ltr">{phone}</span></span>}
        {preferred !== '' && <span>الحلاق المفضّل: {nameOf(barbers, preferred) ?? '—'}</span>}
        <span>إجمالي المدفوع (كلي): {formatMoney(numberOf(customer.total_paid))}</span>
      </p>

      <Section title={`زيارات الفترة (${visits.length})`} testId="statement-visits">
        <DataTable
          columns={['التاريخ', 'الخدمات', 'الحالة', 'المقبوض', 'باقي ديناً']}
          rows={visitWindow.shown.map((v) => [
            textOf(v.appointment.date),
            v.services,
            v.appointment.status === 'completed' ? <span key="s" className="text-green-700">مكتمل</span>
              : v.appointment.status === 'cancelled' ? <span key="s" className="text-red-600">ملغى</span>
                : textOf(v.appointment.status),
            v.received === null ? '—' : formatMoney(v.received),
            v.leftAsDebt > 0 ? <span key="d" className="text-orange-600">{formatMoney(v.leftAsDebt)}</span> : '—',
          ])}
          empty="لا توجد زيارات ضمن الفترة"
        />
        {visitWindow.more}
      </Section>

      {history.length > 0 && (
        <Section title="الرصيد الدائن للزبون" testId="statement-credit">
          <p className="mb-3 text-sm text-slate-600">أمانةٌ له عند الصالون من زائد القبض — تُستهلك في زيارات لاحقة.</p>
          <div className={`mb-3 rounded-lg border p-3 ${creditNow > 0 ? 'border-sky-200 bg-sky-50 text-sky-800' : 'border-slate-200 bg-slate-50 text-slate-600'}`}>
            <div className="text-sm">الرصيد الدائن القائم الآن</div>
            <div className="text-xl font-bold" data-testid="credit-now">{formatMoney(creditNow)}</div>
            {creditNow > 0 && <div className="text-xs">يُعرض للزبون عند الحجز القادم — لا يُحتسب إيراداً إلا حين يُستهلك مقابل خدمة.</div>}
          </div>
          <DataTable
            columns={['التاريخ', 'مُرحَّل للرصيد', 'مُستهلَك من الرصيد', 'الرصيد بعد الحركة']}
            rows={historyWindow.shown.map((h) => [
              formatLongDate(h.date),
              h.granted === 0 ? '—' : formatMoney(h.granted),
              h.applied === 0 ? '—' : formatMoney(h.applied),
              formatMoney(h.balanceAfter),
            ])}
            empty=""
          />
          {historyWindow.more}
        </Section>
      )}

      <Section title={`ديون الزبون (${debts.length})`} testId="statement-debts">
        <p className="mb-3 text-sm text-slate-600">تُعرض الديون عبر كل الفترات لأنها أرصدة قائمة — لقطة حالية لما له وما عليه.</p>
        {debts.length === 0 ? (
          <p className="font-bold text-green-700">✓ لا توجد ديون مسجلة على هذا الزبون</p>
        ) : (
          <>
            <div className="mb-3 grid grid-cols-3 gap-3">
              <StatCard label="إجمالي الديون (تاريخياً)" value={formatMoney(debtTotals.total)} tone="slate" />
              <StatCard label="المسدد منها" value={formatMoney(debtTotals.paid)} tone="green" />
              <StatCard label="الرصيد القائم (المستحق الآن)" value={formatMoney(debtTotals.open)} tone="red">
                {foreign.length > 0 && `منها بالعملات الأصلية: ${foreign.join(' + ')}`}
              </StatCard>
            </div>
            <DataTable
              columns={['التاريخ', 'البيان', 'الأصل', 'المسدد', 'المتبقي', 'الحالة']}
              rows={debtWindow.shown.map((d) => {
                const currency = recordCurrency(d);
                const open = d.status !== 'paid';
                return [
                  formatLongDate(textOf(d.date)),
                  debtDescription(d, data.debtVisits),
                  formatMoneyWithOriginal(numberOf(d.amount_syp), recordAmount(d), currency),
                  formatMoneyWithOriginal(paidAmountSyp(d), numberOf(d.paid_amount), currency),
                  <span key="r" className={open ? 'text-orange-600' : ''}>
                    {formatMoneyWithOriginal(unpaidAmountSyp(d), unpaidAmount(d), currency)}
                  </span>,
                  open ? 'مفتوح' : 'مسدد',
                ];
              })}
              empty=""
            />
            {debtWindow.more}
            <p className="mt-3 text-xs text-slate-500">
              السدادات تُعرض تراكمياً على كل دين (المسدد مقابل الأصل)؛ نموذج البيانات يحفظ الرصيد المسدد لكل دين دون سجل دفعات منفصل — والتفاصيل الكاملة لكل حركة سداد متاحة في سجل العمليات.
            </p>
          </>
        )}
      </Section>
    </div>
  );
}

export function CustomerStatementPage() {
  const adapter = useAppStore((s) => s.adapter);
  const customers = useAppStore((s) => s.customers);
  const readCustomerSummary = useAppStore((s) => s.readCustomerSummary);
  const readCustomerVisits = useAppStore((s) => s.readCustomerVisits);
  const [tab, setTab] = useState<Tab>('summary');
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [range, setRange] = useState<PeriodRange>(() => statementPresetRange('this_month', todayLocalDate()));

  useNavFocus('customer_statement', (focus) => {
    setTab(focus.tab);
    if (customers.some((c) => c.id === focus.customerId)) {
      setSelectedId(focus.customerId);
      setSearch('');
    }
  });

  // The ranking is read a window at a time, from the top again for another period.
  const periodKey = `${range.from}|${range.to}`;
  const [rankedShown, drawMoreRanked] = useWindowCount(periodKey);
  const loadSummary = useCallback(
    async (): Promise<PeriodSummary | null> => (tab === 'summary' ? { periodKey, data: await readCustomerSummary(range, rankedShown) } : null),
    [tab, range, periodKey, rankedShown, readCustomerSummary],
  );
  const summary = useFollowedLoad(summaryCollections, loadSummary);
  // While more rows of the same period are read, the rows already drawn stay.
  const lastSummary = useLastAnswer(summary);
  const shownSummary: Loaded<PeriodSummary | null> =
    summary.kind === 'loading' && lastSummary?.periodKey === periodKey ? { kind: 'done', value: lastSummary } : summary;
  const selected = customers.find((c) => c.id === selectedId && c.id !== walkInCustomerId);
  // Twelve thousand customers on a long history: the picker draws the first few that match, not a button for each.
  const found = statementPickerList(customers, search);
  const statementId = tab === 'individual' && selected !== undefined ? String(selected.id) : null;
  const loadStatement = useCallback(async (): Promise<StatementData | null> => {
    if (statementId === null) return null;
    const [visits, services] = await Promise.all([readCustomerVisits(statementId), adapter.getAll('services')]);
    return { ...visits, services };
  }, [statementId, readCustomerVisits, adapter]);
  const statement = useFollowedLoad(statementCollections, loadStatement);

  const pick = (id: string) => {
    setSelectedId(id);
    setTab('individual');
  };
  const tabButton = (key: Tab, label: string) => (
    <button type="button" data-tab={key} aria-pressed={tab === key} onClick={() => setTab(key)}
            className={`rounded-lg px-4 py-2 font-bold ${tab === key ? 'bg-slate-800 text-white' : 'border border-slate-200 bg-white text-slate-700 hover:bg-slate-100'}`}>
      {label}
    </button>
  );

  return (
    <section className="space-y-4 p-6" data-page="customer_statement">
      <PageTitle page="customer_statement" />
      <div className="no-print flex gap-2">
        {tabButton('summary', 'الملخّص')}
        {tabButton('individual', 'كشف زبون')}
      </div>
      <div className="no-print flex flex-wrap items-start gap-3 rounded-xl border border-slate-200 bg-white p-3" data-testid="statement-period">
        {presets.map((p) => (
          <button key={p.key} type="button" data-preset={p.key} aria-pressed={isPresetRange(p.key, range)}
                  onClick={() => setRange(statementPresetRange(p.key, todayLocalDate()))}
                  className="rounded-lg border border-slate-200 px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-slate-100">
            {p.label}
          </button>
        ))}
        <label className="flex items-start gap-2 text-sm">
          <span className="pt-1">من تاريخ</span>
          <DateInput value={range.from} onChange={(from) => setRange((r) => ({ ...r, from }))} hint={false}
                     className="w-32 rounded-lg border border-slate-300 px-2 py-1 text-center text-sm" />
        </label>
        <label className="flex items-start gap-2 text-sm">
          <span className="pt-1">إلى تاريخ</span>
          <DateInput value={range.to} onChange={(to) => setRange((r) => ({ ...r, to }))} hint={false}
                     className="w-32 rounded-lg border border-slate-300 px-2 py-1 text-center text-sm" />
        </label>
        <p className="pt-1 text-xs text-slate-500">تُحتسب الزيارات والإيرادات المكتملة ضمن هذه الفترة فقط.</p>
      </div>

      {tab === 'summary' && (
        <Shown loaded={shownSummary} show={({ data }) => (
          <SummaryTab data={data} range={range} onPick={pick} onMore={drawMoreRanked} />
        )} />
      )}
      {tab === 'individual' && (
        <div className="space-y-4">
          <div className="no-print space-y-2">
            <input type="search" value={search} onChange={(e) => setSearch(e.target.value)} placeholder="ابحث عن زبون بالاسم أو الهاتف..."
                   className="w-full max-w-md rounded-lg border border-slate-300 px-3 py-2" />
            <div className="flex max-h-40 flex-wrap gap-2 overflow-y-auto" data-testid="customer-picker">
              {found.shown.map((c) => (
                <button key={String(c.id)} type="button" onClick={() => setSelectedId(String(c.id))} aria-pressed={c.id === selectedId}
                        className={`rounded-full px-3 py-1 text-sm ${c.id === selectedId ? 'bg-blue-600 text-white' : 'bg-slate-100 hover:bg-blue-100'}`}>
                  {textOf(c.name)}
                </button>
              ))}
            </div>
            {found.more > 0 && <p className="px-3 text-xs text-slate-600" data-testid="picker-more">{pickerMoreText(found.more)}</p>}
          </div>
          {selected === undefined ? (
            <div className="rounded-xl border border-dashed border-slate-300 p-8 text-center text-slate-600">
              <div className="text-4xl">👥</div>
              <p className="mt-2">اختر زبوناً لعرض كشف حسابه</p>
            </div>
          ) : (
            <Shown loaded={statement} show={(data) => <CustomerStatement customer={selected} data={data} range={range} />} />
          )}
        </div>
      )}
    </section>
  );
}
