/*
 * The cash box's book arithmetic over `cash_transactions` rows, in pounds
 * (`amount_syp`). A day's expected drawer cash counts every movement up to
 * and including that day and the over/short rows of earlier closings, but not
 * the day's own: posting a closing's adjustment never moves the figure it was
 * measured against, and the next day starts from the cash counted.
 */

/** The fields of a cash row that the ledger reads. */
export interface CashLedgerRow {
  readonly direction: string;
  readonly amount_syp: number;
  readonly date: string;
  readonly ref_type?: string | null | undefined;
  readonly created_at?: string | null | undefined;
}

/** The over/short row that a day closing posts. */
export function isClosingAdjustment(row: CashLedgerRow): boolean {
  return row.ref_type === 'closing';
}

export function signedCashAmount(row: CashLedgerRow): number {
  return row.direction === 'in' ? row.amount_syp : -row.amount_syp;
}

export function cashBalanceUpTo(rows: readonly CashLedgerRow[], date: string): number {
  let balance = 0;
  for (const row of rows) {
    if (row.date > date) continue;
    if (row.date === date && isClosingAdjustment(row)) continue;
    balance += signedCashAmount(row);
  }
  return balance;
}

/** What a closing reads of the ledger: one day's rows and the balance every earlier day leaves. */
export interface CashDay<Row extends CashLedgerRow = CashLedgerRow> {
  readonly rows: readonly Row[];
  readonly carried: number;
}

export function cashDayOf<Row extends CashLedgerRow>(rows: readonly Row[], date: string): CashDay<Row> {
  return { rows: rows.filter((row) => row.date === date), carried: cashBalanceUpTo(rows.filter((row) => row.date < date), date) };
}

/** `cashBalanceUpTo` over every row, from the day's rows and what earlier days carry. */
export function expectedCashOf(day: CashDay, date: string): number {
  return day.carried + cashBalanceUpTo(day.rows, date);
}

/** The rows of one day in the order they were made. */
export function cashRowsOfDay<Row extends CashLedgerRow>(rows: readonly Row[], date: string): Row[] {
  const key = (row: Row): string => row.created_at ?? '';
  return rows
    .filter((row) => row.date === date)
    .sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
}

function totalOf(rows: readonly CashLedgerRow[], direction: string): number {
  return rows.reduce((sum, row) => (row.direction === direction ? sum + row.amount_syp : sum), 0);
}

export function totalCashIn(rows: readonly CashLedgerRow[]): number {
  return totalOf(rows, 'in');
}

export function totalCashOut(rows: readonly CashLedgerRow[]): number {
  return totalOf(rows, 'out');
}
