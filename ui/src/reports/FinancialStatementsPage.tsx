/*
 * The four financial statements: the salon's expenses, staff advances,
 * customer debts and the salon's payables. The expenses, debts and payables
 * come from the storage as their figures and the window of rows drawn, the
 * advances from the store; the balances of advances, debts and payables
 * cover every period. Tables are drawn a window of rows at a time; their
 * totals cover every row.
 */
import { useCallback, useMemo, useState, type ComponentType } from 'react';
import type { OwedCollection, Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { formatLongDate } from '../store/dates.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { printWithTitle } from '../shell/printWithTitle.ts';
import { recordAmount, recordCurrency, unpaidAmount, unpaidAmountSyp } from '../cash/owedRecords.ts';
import { PeriodSelector } from './PeriodSelector.tsx';
import { periodRange, type PeriodKey, type PeriodRange } from './periods.ts';
import { DataTable, PrintButton, PrintHeader, Section, periodLine } from '../shell/kit/reportParts.tsx';
import { Loading, LoadFailure } from '../shell/kit/useLoaded.tsx';
import { StatCard } from './StatCard.tsx';
import { MoreButton, useRowWindow, useWindowCount } from '../shell/kit/useRowWindow.tsx';
import { useKeptLoad } from '../cash/useKeptLoad.ts';
import { expenseGroupsOfTotals, uncategorisedLabel } from './reportFigures.ts';
import { advanceBalances, advanceTotals, newestFirst, percentOf } from './statementFigures.ts';
import { datedIn } from './visitFigures.ts';

export const financialStatementTabs = [
  { key: 'expenses', label: 'مصروفات الصالون', icon: '💸' },
  { key: 'advances', label: 'سلف العاملين', icon: '💵' },
  { key: 'debts', label: 'ديون الزبائن', icon: '🧾' },
  { key: 'payables', label: 'التزامات الصالون', icon: '📤' },
] as const;

type TabKey = (typeof financialStatementTabs)[number]['key'];

export const expenseMethodLabels: Readonly<Record<string, string>> = { cash: 'نقدي', transfer: 'حوالة', card: 'بطاقة' };

interface TabProps {
  /** The period's rows of the tab's collection. */
  readonly inPeriod: <T extends Row>(rows: readonly T[]) => T[];
  readonly all: boolean;
  readonly range: PeriodRange;
  /** The period as one text: the tables start from their first rows again when it changes. */
  readonly windowFrom: string;
}

const original = (row: Row): string => formatMoneyWithOriginal(numberOf(row.amount_syp), numberOf(row.amount), textOf(row.currency) || 'SYP');
const remainder = (row: Row): string => formatMoneyWithOriginal(unpaidAmountSyp(row), unpaidAmount(row), recordCurrency(row));
const statusLabel = (row: Row): string => (row.status === 'paid' ? 'مسدد' : 'مفتوح');
const owedOriginal = (row: Row): string => formatMoneyWithOriginal(numberOf(row.amount_syp), recordAmount(row), recordCurrency(row));

const followedExpenses = ['expenses'] as const;

function ExpensesTab({ all, range: { from, to }, windowFrom }: TabProps) {
  const readExpenseStatement = useAppStore((s) => s.readExpenseStatement);
  const readExpenseRowsIn = useAppStore((s) => s.readExpenseRowsIn);
  const categories = useAppStore((s) => s.expenseCategories);
  // The categories decide which expenses have none: another list of them is another read.
  const loadTotals = useCallback(() => readExpenseStatement({ from, to }, categories), [readExpenseStatement, from, to, categories]);
  const totals = useKeptLoad(followedExpenses, windowFrom, loadTotals);
  const [shown, drawMore] = useWindowCount(windowFrom);
  const loadRows = useCallback(() => readExpenseRowsIn({ from, to }, shown), [readExpenseRowsIn, from, to, shown]);
  const rows = useKeptLoad(followedExpenses, windowFrom, loadRows);
  for (const loaded of [totals, rows]) if (loaded.kind === 'failed') return <LoadFailure error={loaded.error} />;
  if (totals.kind !== 'done' || rows.kind !== 'done') return <Loading text="جارٍ تحميل البيانات…" />;
  const { count, total } = totals.value.all;
  const groups = expenseGroupsOfTotals(categories, totals.value, (g) => g.count > 0);
  const empty = 'لا توجد مصروفات لهذه الفترة';
  return (
    <>
      <div className="grid grid-cols-2 gap-3">
        <StatCard label={`إجمالي المصروفات ${all ? '(كل الفترات)' : 'للفترة'}`} value={formatMoney(total)} tone="red" />
        <StatCard label="عدد العمليات" value={count} tone="slate" />
      </div>
      <Section title="التجميع حسب التصنيف" testId="expense-groups">
        <DataTable
          columns={['التصنيف', 'عدد العمليات', 'النسبة', 'المجموع']}
          rows={groups.map((g) => [g.name, g.count, percentOf(g.total, total), formatMoney(g.total)])}
          footer={['الإجمالي', count, '', formatMoney(total)]}
          empty={empty}
        />
      </Section>
      <Section title="التفاصيل الفردية" testId="expense-details">
        <DataTable
          columns={['التاريخ', 'التصنيف', 'المستفيد', 'الطريقة', 'المبلغ']}
          rows={rows.value.rows.map((e) => [
            formatLongDate(textOf(e.date)),
            nameOf(categories, e.category_id) ?? uncategorisedLabel,
            textOf(e.beneficiary) || '—',
            expenseMethodLabels[textOf(e.method)] ?? textOf(e.method),
            original(e),
          ])}
          empty={empty}
        />
        {rows.value.more && <MoreButton onMore={drawMore} />}
      </Section>
    </>
  );
}

function AdvancesTab({ inPeriod, all, windowFrom }: TabProps) {
  const advances = useAppStore((s) => s.advances);
  const barbers = useAppStore((s) => s.barbers);
  const rows = newestFirst(inPeriod(advances));
  const { shown, more } = useRowWindow(rows, windowFrom);
  const totals = advanceTotals(rows, advances);
  const forPeriod = all ? '' : 'للفترة';
  return (
    <>
      <div className="grid grid-cols-2 gap-3">
        <StatCard label={`سلف مُنحت ${all ? '(كل الفترات)' : 'للفترة'}`} value={formatMoney(totals.granted)} tone="amber" />
        <StatCard label="الرصيد القائم (لم يُخصم بعد) — كل الفترات" value={formatMoney(totals.open)} tone="red" />
      </div>
      <Section title="التجميع حسب الحلاق" testId="advance-groups">
        <DataTable
          columns={['الحلاق', `عدد السلف ${forPeriod}`, `الممنوح ${forPeriod}`, 'الرصيد القائم (الكل)']}
          rows={advanceBalances(barbers, rows, advances).map((r) => [r.name, r.count, formatMoney(r.total), formatMoney(r.openBalance)])}
          empty="لا توجد سلف"
        />
      </Section>
      <Section title="التفاصيل الفردية" testId="advance-details">
        <DataTable
          columns={['التاريخ', 'الحلاق', 'الطريقة', 'المتبقي', 'المبلغ']}
          rows={shown.map((a) => [
            formatLongDate(textOf(a.date)),
            nameOf(barbers, a.barber_id) ?? '—',
            a.deduction_type === 'installments' ? `أقساط (${numberOf(a.installments_count)})` : 'خصم دفعة واحدة',
            formatMoney(numberOf(a.remaining)),
            original(a),
          ])}
          empty="لا توجد سلف لهذه الفترة"
        />
        {more}
      </Section>
    </>
  );
}

interface OwedLabels {
  readonly total: string;
  readonly paid: string;
  readonly groupTitle: string;
  readonly party: string;
  readonly count: string;
  readonly paidColumn: string;
  readonly noneAtAll: string;
  readonly noneInPeriod: string;
}

/**
 * Debts and payables share one layout: totals of every period, balances per
 * party, the period's rows. A debt's party is named by its customer, so the
 * customers are followed too.
 */
function OwedTab({ collection, labels, detailCells, detailColumns, all, range, windowFrom }: TabProps & {
  collection: OwedCollection;
  labels: OwedLabels;
  detailCells: (record: Row) => readonly (string | number)[];
  detailColumns: readonly string[];
}) {
  const readOwedTotals = useAppStore((s) => s.readOwedTotals);
  const readPartyBalances = useAppStore((s) => s.readPartyBalances);
  const readOwedRecordsIn = useAppStore((s) => s.readOwedRecordsIn);
  const followed = useMemo(() => [collection, 'customers'], [collection]);
  const loadTotals = useCallback(() => readOwedTotals(collection), [readOwedTotals, collection]);
  const balances = useKeptLoad(followed, collection, loadTotals);
  const [groupsShown, drawMoreGroups] = useWindowCount(collection);
  const loadGroups = useCallback(() => readPartyBalances(collection, groupsShown), [readPartyBalances, collection, groupsShown]);
  const groups = useKeptLoad(followed, collection, loadGroups);
  const detailFrom = `${collection}|${windowFrom}`;
  const [detailsShown, drawMoreDetails] = useWindowCount(detailFrom);
  const { from, to } = range;
  const loadDetails = useCallback(
    () => readOwedRecordsIn(collection, { from, to }, detailsShown),
    [readOwedRecordsIn, collection, from, to, detailsShown],
  );
  const details = useKeptLoad(followed, detailFrom, loadDetails);
  for (const loaded of [balances, groups, details]) if (loaded.kind === 'failed') return <LoadFailure error={loaded.error} />;
  if (balances.kind !== 'done' || groups.kind !== 'done' || details.kind !== 'done') return <Loading text="جارٍ تحميل البيانات…" />;
  const { totals, foreign } = balances.value;
  return (
    <>
      <div className="grid grid-cols-3 gap-3" data-testid="balance-totals">
        <StatCard label={labels.total} value={formatMoney(totals.total)} tone="slate" />
        <StatCard label={labels.paid} value={formatMoney(totals.paid)} tone="green" />
        <StatCard label="الرصيد القائم" value={formatMoney(totals.open)} tone="red">
          {foreign.length > 0 && `منها قائم بالعملات الأصلية: ${foreign.join(' + ')}`}
        </StatCard>
      </div>
      <Section title={labels.groupTitle} testId="party-balances">
        <DataTable
          columns={[labels.party, labels.count, 'الإجمالي', labels.paidColumn, 'الرصيد القائم']}
          rows={groups.value.rows.map((g) => [
            g.name,
            g.count,
            formatMoney(g.totalSyp),
            formatMoney(g.paidSyp),
            <span key="open">
              {formatMoney(g.openSyp)}
              {g.foreign.length > 0 && <span className="block text-xs text-slate-500">منها: {g.foreign.join(' + ')}</span>}
            </span>,
          ])}
          empty={labels.noneAtAll}
        />
        {groups.value.more && <MoreButton onMore={drawMoreGroups} />}
      </Section>
      <Section title={`التفاصيل الفردية ${all ? '' : 'للفترة'}`} testId="owed-details">
        <DataTable columns={detailColumns} rows={details.value.rows.map(detailCells)} empty={labels.noneInPeriod} />
        {details.value.more && <MoreButton onMore={drawMoreDetails} />}
      </Section>
    </>
  );
}

function DebtsTab(props: TabProps) {
  const customers = useAppStore((s) => s.customers);
  return (
    <OwedTab
      {...props}
      collection="debts"
      labels={{
        total: 'إجمالي الديون (تاريخياً)', paid: 'المحصّل', groupTitle: 'التجميع حسب الزبون (أرصدة كل الفترات)', party: 'الزبون',
        count: 'عدد الديون', paidColumn: 'المحصّل', noneAtAll: 'لا توجد ديون مسجلة', noneInPeriod: 'لا توجد ديون لهذه الفترة',
      }}
      detailColumns={['التاريخ', 'الزبون', 'المتبقي', 'الحالة', 'الأصل']}
      detailCells={(d) => [
        formatLongDate(textOf(d.date)), nameOf(customers, d.customer_id) ?? '—', remainder(d), statusLabel(d), owedOriginal(d),
      ]}
    />
  );
}

function PayablesTab(props: TabProps) {
  return (
    <OwedTab
      {...props}
      collection="payables"
      labels={{
        total: 'إجمالي الالتزامات (تاريخياً)', paid: 'المدفوع', groupTitle: 'التجميع حسب الجهة (أرصدة كل الفترات)', party: 'الجهة',
        count: 'عدد الالتزامات', paidColumn: 'المدفوع', noneAtAll: 'لا توجد التزامات مسجلة', noneInPeriod: 'لا توجد التزامات لهذه الفترة',
      }}
      detailColumns={['التاريخ', 'الجهة', 'الوصف', 'المتبقي', 'الحالة', 'الأصل']}
      detailCells={(p) => [
        formatLongDate(textOf(p.date)), textOf(p.party_name), textOf(p.description) || '—', remainder(p), statusLabel(p), owedOriginal(p),
      ]}
    />
  );
}

const tabBodies: Readonly<Record<TabKey, ComponentType<TabProps>>> = {
  expenses: ExpensesTab,
  advances: AdvancesTab,
  debts: DebtsTab,
  payables: PayablesTab,
};

export function FinancialStatementsPage() {
  const salonName = useAppStore((s) => s.salonName);
  const [tab, setTab] = useState<TabKey>('expenses');
  const [period, setPeriod] = useState<PeriodKey>('month');
  const [customFrom, setCustomFrom] = useState(() => periodRange('month', '', '').from);
  const [customTo, setCustomTo] = useState(() => periodRange('today', '', '').to);
  const range = periodRange(period, customFrom, customTo);
  const all = period === 'all';
  const label = financialStatementTabs.find((t) => t.key === tab)?.label ?? '';
  const title = `${salonName} — كشف ${label}`;
  const Body = tabBodies[tab];

  return (
    <section className="printable-report space-y-4 p-6" data-page="financial_statements">
      <PageTitle page="financial_statements">
        <span className="ms-auto">
          <PrintButton label="طباعة الكشف" onPrint={() => printWithTitle({ title })} />
        </span>
      </PageTitle>
      <div className="no-print flex flex-wrap gap-2" data-testid="statement-tabs">
        {financialStatementTabs.map((t) => (
          <button key={t.key} type="button" data-tab={t.key} aria-pressed={tab === t.key} onClick={() => setTab(t.key)}
                  className={`rounded-lg px-4 py-2 font-bold ${tab === t.key ? 'bg-slate-800 text-white' : 'border border-slate-200 bg-white text-slate-700 hover:bg-slate-100'}`}>
            {t.icon} {t.label}
          </button>
        ))}
      </div>
      <PeriodSelector period={period} onPeriod={setPeriod} from={customFrom} onFrom={setCustomFrom} to={customTo}
                      onTo={setCustomTo} includeAll />
      <PrintHeader title={title} lines={[all ? 'كل الفترات' : periodLine(range.from, range.to)]} />
      <Body inPeriod={(rows) => datedIn(rows, range)} all={all} range={range} windowFrom={`${range.from}|${range.to}`} />
    </section>
  );
}
