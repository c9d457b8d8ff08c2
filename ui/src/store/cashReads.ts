/*
 * The cash box and the expenses read from storage by period and by key, so
 * that a page costs what it shows and not the length of the history. Lists
 * come a window at a time in the order the pages show them (ties in stored
 * order, as a whole read gives them); totals and balances are summed by the
 * storage over every row they cover, the cash box's from its totals by day.
 * The pound amounts are whole numbers, so those sums are exactly what the
 * ledger's functions give over all rows; the storage adds the rows one by
 * one where some are not (cashReads.test.ts holds them to it).
 */
import type { CashFilter } from '../cash/cashBox.ts';
import type { PeriodRange } from '../reports/periods.ts';
import { expenseGroups, type CountedTotal, type ExpenseTotals } from '../reports/reportFigures.ts';
import type { CashTotals, QueryTerm, Row, StorageAdapter, SumGroup } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { numberOf } from './rowReaders.ts';
import type { CashBoxTotals, CashReadSlice, ExpenseDayView, LedgerDay, RowWindow } from './sliceTypes.ts';

const cashCollection = 'cash_transactions';
const expenseCollection = 'expenses';

/** Rows per step of a list's "more". */
export const listPageSize = 100;

const eq = (column: string, value: string): QueryTerm => ({ column, op: '=', value });

/** The period's rows: dated in it, as `datedIn` keeps them. */
const datedTerms = ({ from, to }: PeriodRange): QueryTerm[] => [
  { column: 'date', op: '>=', value: from },
  { column: 'date', op: '<=', value: to },
  { column: 'date', op: '!=', value: '' },
];

export async function windowOf(adapter: StorageAdapter, collection: string, query: Parameters<StorageAdapter['findRows']>[1], limit: number): Promise<RowWindow> {
  const rows = await adapter.findRows(collection, { ...query, limit: limit + 1 });
  return { rows: rows.slice(0, limit), more: rows.length > limit };
}

const amountOf = (totals: CashTotals, direction: string): number =>
  totals.directions.find((total) => total.direction === direction)?.amount_syp ?? 0;

/** `cashBoxTotals` over every row. */
export async function readCashBoxTotals(adapter: StorageAdapter): Promise<CashBoxTotals> {
  const totals = await adapter.cashTotals(null);
  const cashIn = amountOf(totals, 'in');
  const cashOut = amountOf(totals, 'out');
  return { cashIn, cashOut, balance: cashIn - cashOut };
}

/** The rows the cash box lists, newest first, then the latest made first. */
export function readCashBoxRows(adapter: StorageAdapter, filter: CashFilter, limit: number): Promise<RowWindow> {
  return windowOf(
    adapter,
    cashCollection,
    {
      where: filter === 'all' ? [] : [eq('type', filter)],
      order: [
        { column: 'date', descending: true },
        { column: 'created_at', descending: true },
      ],
    },
    limit,
  );
}

/** `cashDayOf` over every row: the day's rows and the balance every earlier row leaves. */
export async function readCashDay(adapter: StorageAdapter, date: string): Promise<LedgerDay> {
  const [rows, earlier] = await Promise.all([
    adapter.findRows(cashCollection, { where: [eq('date', date)] }),
    adapter.cashTotals(date),
  ]);
  // direction, amount_syp and date are NOT NULL columns: every stored row is a ledger row.
  return { rows: rows as unknown as LedgerDay['rows'], carried: earlier.balance ?? 0 };
}

/**
 * The rows dated up to a day and recorded after a moment: what may have
 * overtaken that day's closing. In the order they were made, so that the
 * storage walks the few recorded since instead of every row up to the day.
 */
export function readCashRecordedAfter(adapter: StorageAdapter, date: string, moment: string): Promise<Row[]> {
  return adapter.findRows(cashCollection, {
    where: [
      { column: 'created_at', op: '>', value: moment },
      { column: 'date', op: '<=', value: date },
    ],
    order: [{ column: 'created_at' }],
  });
}

/** The rows of one type dated in a period. */
export function readCashOfTypeIn(adapter: StorageAdapter, type: string, range: PeriodRange): Promise<Row[]> {
  return adapter.findRows(cashCollection, { where: [eq('type', type), ...datedTerms(range)] });
}

/** The partners' distribution rows for exactly these bounds. */
export function readDistributionsFor(adapter: StorageAdapter, from: string, to: string): Promise<Row[]> {
  return adapter.findRows(cashCollection, {
    where: [eq('type', 'partner_distribution'), eq('period_from', from), eq('period_to', to)],
  });
}

/** The pounds of every expense of the day, as `expensesOfDay` totals them. */
export async function readExpensesOfDayTotal(adapter: StorageAdapter, date: string): Promise<number> {
  const [sum] = await adapter.sumRows(expenseCollection, { where: [eq('date', date)], sums: ['amount_syp'] });
  return numberOf(sum?.sums.amount_syp);
}

/** `expensesOfDay`: the day's first expenses in stored order, and the total of all of them. */
export async function readExpensesOfDay(adapter: StorageAdapter, date: string, limit: number): Promise<ExpenseDayView> {
  const [window, totalSyp] = await Promise.all([
    windowOf(adapter, expenseCollection, { where: [eq('date', date)] }, limit),
    readExpensesOfDayTotal(adapter, date),
  ]);
  return { ...window, totalSyp };
}

/** The period's expenses in stored order, as `datedIn` keeps them. */
export function readExpensesIn(adapter: StorageAdapter, range: PeriodRange): Promise<Row[]> {
  return adapter.findRows(expenseCollection, { where: datedTerms(range) });
}

const amountTotal = (group: SumGroup | undefined): CountedTotal =>
  group === undefined ? { count: 0, total: 0 } : { count: group.count, total: group.sums.amount_syp ?? 0 };

/**
 * The expenses of no known category. One group is its own total; of several
 * (rows whose category is gone or was never set, say) the rows are added in
 * their stored order, as the rule adds them.
 */
async function uncategorised(adapter: StorageAdapter, range: PeriodRange, unknown: readonly SumGroup[], categories: readonly Row[]) {
  if (unknown.length <= 1) return amountTotal(unknown[0]);
  const rest = expenseGroups(categories, await readExpensesIn(adapter, range), () => true).at(-1);
  return { count: rest?.count ?? 0, total: rest?.total ?? 0 };
}

/** The period's expenses summed by the storage: in all, by category, and those of none of `categories`. */
export async function readExpenseTotals(adapter: StorageAdapter, range: PeriodRange, categories: readonly Row[]): Promise<ExpenseTotals> {
  const where = datedTerms(range);
  const [all, byCategory] = await Promise.all([
    adapter.sumRows(expenseCollection, { where, sums: ['amount_syp'] }),
    adapter.sumRows(expenseCollection, { where, group_by: ['category_id'], sums: ['amount_syp'] }),
  ]);
  const known = new Set(categories.map((c) => c.id));
  return {
    all: amountTotal(all[0]),
    byCategory: new Map(byCategory.map((g) => [g.group.category_id, amountTotal(g)])),
    uncategorised: await uncategorised(adapter, range, byCategory.filter((g) => !known.has(g.group.category_id)), categories),
  };
}

/** The period's expenses newest date first (one date's in stored order, as `newestFirst` leaves them), a window of them. */
export function readExpenseRowsIn(adapter: StorageAdapter, range: PeriodRange, limit: number): Promise<RowWindow> {
  return windowOf(adapter, expenseCollection, { where: datedTerms(range), order: [{ column: 'date', descending: true }] }, limit);
}

/** `categoryUses`: how many expenses of any day use the category. */
export async function readExpenseCategoryUses(adapter: StorageAdapter, categoryId: string): Promise<number> {
  const [sum] = await adapter.sumRows(expenseCollection, { where: [eq('category_id', categoryId)] });
  return sum?.count ?? 0;
}

export function createCashReadSlice({ get }: StoreContext): CashReadSlice {
  const adapter = (): StorageAdapter => get().adapter;
  return {
    readCashBoxTotals: () => readCashBoxTotals(adapter()),
    readCashBoxRows: (filter, limit) => readCashBoxRows(adapter(), filter, limit),
    readCashDay: (date) => readCashDay(adapter(), date),
    readCashRecordedAfter: (date, moment) => readCashRecordedAfter(adapter(), date, moment),
    readCashOfTypeIn: (type, range) => readCashOfTypeIn(adapter(), type, range),
    readDistributionsFor: (from, to) => readDistributionsFor(adapter(), from, to),
    readExpensesOfDay: (date, limit) => readExpensesOfDay(adapter(), date, limit),
    readExpenseStatement: (range, categories) => readExpenseTotals(adapter(), range, categories),
    readExpenseRowsIn: (range, limit) => readExpenseRowsIn(adapter(), range, limit),
    readExpenseCategoryUses: (categoryId) => readExpenseCategoryUses(adapter(), categoryId),
  };
}
