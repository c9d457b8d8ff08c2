import { describe, expect, it } from 'vitest';
import type { CustomerRecord } from '../store/index.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { matchesCustomerSearch } from './customerList.ts';
import { customerLists, searchTab } from './customerSearch.ts';

const customer = (fields: Partial<CustomerRecord>): CustomerRecord => ({ id: 'c', is_vip: false, is_archived: false, ...fields });

it('keeps the walk-in out of both tabs and hands it apart', () => {
  const walkIn = customer({ id: walkInCustomerId });
  const lists = customerLists([customer({ id: 'a' }), walkIn, customer({ id: 'b', is_archived: true })]);
  expect([lists.all, lists.active.rows, lists.archived.rows].map((list) => list.map((c) => c.id))).toEqual([['a', 'b'], ['a'], ['b']]);
  expect(lists.walkIn).toBe(walkIn);
});

it('derives a list once and a new list afresh', () => {
  const customers = [customer({ id: 'a', name: 'Rami' })];
  expect(customerLists(customers)).toBe(customerLists(customers));
  expect(customerLists([...customers, customer({ id: 'b' })]).all).toHaveLength(2);
});

describe('searchTab finds what matchesCustomerSearch keeps', () => {
  // Small alphabets, so that searches hit often: mixed case, Arabic, digits, and cells that are no text.
  const pieces = ['Sa', 'sa', 'SA', 'مي', 'سا', '09', '44', '@M', '@m', 'x.com', ''];
  let seed = 7;
  const next = (n: number): number => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const word = (): string => Array.from({ length: 1 + next(3) }, () => pieces[next(pieces.length)]).join('');
  const cell = (): unknown => [word(), word(), null, 944, undefined][next(5)];
  const customers = Array.from({ length: 400 }, (_, k) =>
    customer({ id: `c${k}`, name: cell(), phone: cell(), email: cell(), is_archived: next(4) === 0 }),
  );
  customers.splice(17, 0, customer({ id: walkInCustomerId, name: 'Sa' }));
  const lists = customerLists(customers);
  const searches = ['', 'sa', 'SA', 'Sa', 'سا', 'مي', '09', '944', '@m', '@M', 'X.COM', 'Sasa', 'nothing', ...Array.from({ length: 30 }, word)];

  it.each(['active', 'archived'] as const)('over the %s tab', (tab) => {
    const rows = lists.all.filter((row) => (tab === 'archived') === row.is_archived);
    for (const search of searches) {
      expect(searchTab(lists[tab], search), search).toEqual(rows.filter((row) => matchesCustomerSearch(row, search)));
    }
  });
});
