/*
 * The host's sum_visits over rows held in the page: the browser storage's
 * answer, the same as the host's for rows of the kinds the store writes.
 * Each visit, or each line with its visit beside it, becomes one row under
 * the names the query uses ("visit.date", "line.barber_id"), which the
 * find and sum queries' own terms then read; rows are added in the order
 * given, the collection's own. The ranking of the customers is the host's
 * rank_customers over the same rows, and its barber_statement the
 * statement rule over them.
 */
import { cellOf, checkedCount, groupRows, totalOf } from './rowQuery.ts';
import { inPeriod } from '../staff/barberPay.ts';
import { statementLines } from '../staff/statementRows.ts';
import { maxFindLimit, type BarberStatementLines, type BarberStatementLine, type BarberStatementQuery, type CustomerRankQuery, type CustomerRanking, type Row, type VisitSumGroup, type VisitSumQuery } from './storageAdapter.ts';

/** What a visit brought in: the pounds received, else its final amount. */
export const visitRevenue: readonly string[] = ['visit.paid_amount_syp', 'visit.final_amount'];

function underNames(prefix: string, row: Row, into: Row): Row {
  for (const [key, value] of Object.entries(row)) into[`${prefix}.${key}`] = value;
  return into;
}

/** The host's refusal of a name outside the tables the query reads, in the order the host reads the parts. */
function checkNames(query: VisitSumQuery): void {
  if (query.of !== 'visits' && query.of !== 'lines') throw new Error('Expected "visits" or "lines": of');
  const overLines = query.of === 'lines';
  const parts: [string, readonly string[]][] = [
    ['sums', (query.sums ?? []).flat()],
    ['distinct', query.distinct ?? []],
    ['group_by', (query.group_by ?? []).flat()],
    ['where', (query.where ?? []).map((term) => term.column)],
  ];
  for (const [part, names] of parts) {
    for (const name of names) {
      if (name.startsWith('visit.') || (overLines && name.startsWith('line.'))) continue;
      throw new Error(`${overLines ? 'Expected visit.COLUMN or line.COLUMN' : 'Expected visit.COLUMN'} in ${part}: ${name}`);
    }
  }
}

function countedRows(visits: readonly Row[], lines: readonly Row[], overLines: boolean): Row[] {
  if (!overLines) return visits.map((visit) => underNames('visit', visit, {}));
  const byId = new Map(visits.map((visit) => [visit.id, visit]));
  return lines.flatMap((line) => {
    const visit = byId.get(line.appointment_id);
    return visit === undefined ? [] : [underNames('line', line, underNames('visit', visit, {}))];
  });
}

/** A group of several names: the row's first of them that is not null, under the names joined as the host joins them. */
function withFirstsOf(groupBy: readonly (string | readonly string[])[], rows: Row[]): { names: string[]; rows: Row[] } {
  const names = groupBy.map((entry) => (typeof entry === 'string' ? entry : entry.join('??')));
  for (const entry of groupBy) {
    if (typeof entry === 'string') continue;
    const name = entry.join('??');
    for (const row of rows) row[name] = entry.map((first) => row[first]).find((cell) => cell !== null && cell !== undefined) ?? null;
  }
  return { names, rows };
}

export function sumVisitsInRows(visits: readonly Row[], lines: readonly Row[], query: VisitSumQuery): VisitSumGroup[] {
  checkNames(query);
  const sums = (query.sums ?? []).map((sum): readonly string[] => (typeof sum === 'string' ? [sum] : sum));
  const distinct = query.distinct ?? [];
  const firstNumber = (names: readonly string[]) => (row: Row) =>
    names.map((name) => cellOf(row[name])).find((cell) => typeof cell === 'number') ?? null;
  const grouped = withFirstsOf(query.group_by ?? [], countedRows(visits, lines, query.of === 'lines'));
  return groupRows(grouped.rows, query.where, grouped.names).map(({ group, rows }) => ({
    group,
    count: rows.length,
    sums: sums.map((names) => totalOf(rows, firstNumber(names))),
    distinct: distinct.map((name) => new Set(rows.map((row) => cellOf(row[name]))).size),
  }));
}

export function rankCustomersInRows(customers: readonly Row[], visits: readonly Row[], query: CustomerRankQuery): CustomerRanking {
  const limit = checkedCount(query.limit, maxFindLimit, String(maxFindLimit), 'limit');
  const offset = checkedCount(query.offset, Number.MAX_SAFE_INTEGER, '9223372036854775807', 'offset') ?? 0;
  const except = query.except ?? [];
  const groups = sumVisitsInRows(visits, [], { of: 'visits', where: query.where ?? [], group_by: ['visit.customer_id'], sums: [visitRevenue] });
  const byCustomer = new Map(groups.map((group) => [group.group['visit.customer_id'], group]));
  const ranked = customers
    .filter((customer) => typeof customer.id !== 'string' || !except.includes(customer.id))
    .flatMap((customer) => byCustomer.get(customer.id) ?? [])
    // Array sort is stable: equal ones keep the customers' order.
    .sort((a, b) => (b.sums[0] ?? 0) - (a.sums[0] ?? 0));
  return {
    count: ranked.length,
    excepted: except.map((id) => byCustomer.get(id) ?? { group: { 'visit.customer_id': id }, count: 0, sums: [0], distinct: [] }),
    ranked: ranked.slice(offset, limit === undefined ? undefined : offset + limit),
  };
}

/** The host's barber_statement over the collections' rows. */
export function barberStatementInRows(
  visits: readonly Row[],
  lines: readonly Row[],
  debts: readonly Row[],
  query: BarberStatementQuery,
): BarberStatementLines {
  const { barber_id: barberId, from, to } = query;
  const limit = checkedCount(query.limit, maxFindLimit, String(maxFindLimit), 'limit');
  const offset = checkedCount(query.offset, Number.MAX_SAFE_INTEGER, '9223372036854775807', 'offset') ?? 0;
  const completed = new Map(visits.filter((row) => row.status === 'completed' && inPeriod(row.date, from, to)).map((row) => [row.id, row]));
  const all = statementLines({
    barber: { id: barberId },
    completedServices: lines.filter((row) => row.barber_id === barberId && completed.has(row.appointment_id)),
    appointments: [...completed.values()],
    debts,
  });
  const sum = (pick: (line: BarberStatementLine) => number): number => all.reduce((total, line) => total + pick(line), 0);
  return {
    count: all.length,
    billed: sum((line) => line.billed),
    received: sum((line) => line.received),
    commission: sum((line) => line.commission),
    deferred: sum((line) => line.deferred),
    rows: all.slice(offset, limit === undefined ? undefined : offset + limit),
  };
}
