/*
 * The host's owed_balances over rows held in the page: the browser
 * storage's answer, the statements' balance rules over the records in their
 * own order, grouped as the host groups them and ranked by what stays open.
 */
import { owedBalanceOf } from '../reports/statementFigures.ts';
import { checkedCount, groupRows } from './rowQuery.ts';
import { maxFindLimit, type OwedBalanceQuery, type OwedBalances, type Row } from './storageAdapter.ts';

/** `known` holds the rows of the query's known_in collection, when it names one. */
export function owedBalancesInRows(records: readonly Row[], query: OwedBalanceQuery, known: readonly Row[] | undefined): OwedBalances {
  const limit = checkedCount(query.limit, maxFindLimit, String(maxFindLimit), 'limit');
  const offset = checkedCount(query.offset, Number.MAX_SAFE_INTEGER, '9223372036854775807', 'offset') ?? 0;
  const party = query.group_by;
  if (party === undefined) {
    if (query.known_in !== undefined) throw new Error('known_in needs group_by');
    return { count: 1, groups: [owedBalanceOf({}, records)] };
  }
  const ids = known === undefined ? undefined : new Set(known.map((row) => row.id));
  const kept = ids === undefined ? records : records.filter((record) => ids.has(record[party]));
  const groups = groupRows(kept, undefined, [party])
    .map(({ group, rows }) => owedBalanceOf(group, rows))
    // Array sort is stable: equal balances keep the order of their first record.
    .sort((a, b) => b.open_syp - a.open_syp);
  return { count: groups.length, groups: groups.slice(offset, limit === undefined ? undefined : offset + limit) };
}
