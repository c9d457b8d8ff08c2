/*
 * Find and sum queries over rows held in the page: the browser storage's
 * answers to findRows and sumRows, the same as the host's for rows of the
 * kinds the store writes. Values compare as SQL compares them: null below
 * numbers below texts, texts by code point (the order of their UTF-8 bytes),
 * booleans as 1 and 0, lists and objects as their JSON text; a comparison
 * that meets a null never holds. (The host also converts a value to the
 * column's declared kind first, so a number compared with a text column
 * differs; the store never asks that.)
 */
import {
  maxFindLimit,
  maxInValues,
  type CashTotals,
  type FindQuery,
  type QueryTerm,
  type Row,
  type SumGroup,
  type SumQuery,
} from './storageAdapter.ts';

export type Cell = null | number | string;

export function cellOf(value: unknown): Cell {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1 : 0;
  // The host stores a NaN as NULL.
  if (typeof value === 'number') return Number.isNaN(value) ? null : value;
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}

const isSurrogate = (unit: number): boolean => unit >= 0xd800 && unit <= 0xdfff;

/** Code point order: a surrogate stands for a code point above every other unit. */
export function compareTexts(a: string, b: string): number {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i++) {
    const x = a.charCodeAt(i);
    const y = b.charCodeAt(i);
    if (x === y) continue;
    if (isSurrogate(x) !== isSurrogate(y)) return isSurrogate(x) ? 1 : -1;
    return x - y;
  }
  return a.length - b.length;
}

const rank = (c: Cell): number => (c === null ? 0 : typeof c === 'number' ? 1 : 2);

function compareCells(a: Cell, b: Cell): number {
  if (typeof a === 'number' && typeof b === 'number') return a < b ? -1 : a > b ? 1 : 0;
  if (typeof a === 'string' && typeof b === 'string') return compareTexts(a, b);
  return rank(a) - rank(b);
}

const comparisons: Readonly<Record<string, (difference: number) => boolean>> = {
  '=': (d) => d === 0,
  '!=': (d) => d !== 0,
  '<': (d) => d < 0,
  '<=': (d) => d <= 0,
  '>': (d) => d > 0,
  '>=': (d) => d >= 0,
};

export function holds(term: QueryTerm, row: Row): boolean {
  const cell = cellOf(row[term.column]);
  if (term.op === 'is_null') return cell === null;
  if (term.op === 'not_null') return cell !== null;
  if (cell === null) return false;
  if (term.op === 'in') {
    return term.value.some((v) => {
      const c = cellOf(v);
      return c !== null && compareCells(cell, c) === 0;
    });
  }
  const c = cellOf(term.value);
  return c !== null && (comparisons[term.op]?.(compareCells(cell, c)) ?? false);
}

/** The host's refusals that do not need the table's columns. */
export function checkedWhere(where: readonly QueryTerm[] | undefined): readonly QueryTerm[] {
  for (const term of where ?? []) {
    if (term.op === 'in') {
      if (!Array.isArray(term.value) || term.value.length > maxInValues) {
        throw new Error(`Expected a list of at most ${maxInValues} values for ${term.column}`);
      }
    } else if (term.op !== 'is_null' && term.op !== 'not_null' && !(term.op in comparisons)) {
      throw new Error('Unknown operator: ' + String(term.op));
    }
  }
  return where ?? [];
}

export function checkedCount(value: number | undefined, max: number, maxText: string, key: string): number | undefined {
  if (value !== undefined && !(Number.isSafeInteger(value) && value >= 0 && value <= max)) {
    throw new Error(`Expected a whole number from 0 to ${maxText}: ${key}`);
  }
  return value;
}

export function findInRows(rows: readonly Row[], query: FindQuery): Row[] {
  const where = checkedWhere(query.where);
  const limit = checkedCount(query.limit, maxFindLimit, String(maxFindLimit), 'limit');
  const offset = checkedCount(query.offset, Number.MAX_SAFE_INTEGER, '9223372036854775807', 'offset') ?? 0;
  const kept = rows.filter((row) => where.every((term) => holds(term, row)));
  const order = query.order ?? [];
  if (order.length > 0) {
    // Array sort is stable: ties keep the collection's own order.
    kept.sort((a, b) => {
      for (const { column, descending } of order) {
        const d = compareCells(cellOf(a[column]), cellOf(b[column]));
        if (d !== 0) return descending === true ? -d : d;
      }
      return 0;
    });
  }
  return kept.slice(offset, limit === undefined ? undefined : offset + limit);
}

/**
 * The rows that pass `where`, grouped by the values of `groupBy` as the host
 * groups them: in the order of each group's first row, each group's rows in
 * the order given; without `groupBy` one group, also when no row passes.
 */
export function groupRows(rows: Iterable<Row>, where: readonly QueryTerm[] | undefined, groupBy: readonly string[]): { group: Row; rows: Row[] }[] {
  const terms = checkedWhere(where);
  const groups = new Map<string, { group: Row; rows: Row[] }>();
  if (groupBy.length === 0) groups.set('', { group: {}, rows: [] });
  for (const row of rows) {
    if (!terms.every((term) => holds(term, row))) continue;
    const key = groupBy.length === 0 ? '' : JSON.stringify(groupBy.map((column) => cellOf(row[column])));
    let found = groups.get(key);
    if (found === undefined) {
      found = { group: Object.fromEntries(groupBy.map((column) => [column, row[column] ?? null])), rows: [] };
      groups.set(key, found);
    }
    found.rows.push(row);
  }
  return [...groups.values()];
}

/** The rows' total of a number column, added in their order as `total + row[column]`; null when not finite. */
export function totalOf(rows: readonly Row[], cellOfRow: (row: Row) => Cell): number | null {
  let total = 0;
  for (const row of rows) {
    const cell = cellOfRow(row);
    if (typeof cell === 'number') total += cell;
  }
  return Number.isFinite(total) ? total : null;
}

export function sumInRows(rows: readonly Row[], query: SumQuery): SumGroup[] {
  const summed = [...new Set(query.sums ?? [])];
  return groupRows(rows, query.where, [...new Set(query.group_by ?? [])]).map(({ group, rows: kept }) => ({
    group,
    count: kept.length,
    sums: Object.fromEntries(summed.map((column) => [column, totalOf(kept, (row) => cellOf(row[column]))])),
  }));
}

/** The host's cash_totals over the cash rows held in the page. */
export function cashTotalsInRows(rows: readonly Row[], before: string | null): CashTotals {
  const where: QueryTerm[] = before === null ? [] : [{ column: 'date', op: '<', value: before }];
  const directions = sumInRows(rows, { where, group_by: ['direction'], sums: ['amount_syp'] })
    .map(({ group, count, sums }) => ({ direction: String(group.direction), count, amount_syp: sums.amount_syp ?? null }))
    .sort((a, b) => compareTexts(a.direction, b.direction));
  let balance = 0;
  for (const row of findInRows(rows, { where })) {
    const cell = cellOf(row.amount_syp);
    if (typeof cell === 'number') balance += row.direction === 'in' ? cell : -cell;
  }
  return { directions, balance: Number.isFinite(balance) ? balance : null };
}
