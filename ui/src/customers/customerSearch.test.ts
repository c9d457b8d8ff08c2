import { describe, expect, it } from 'vitest';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { matchesCustomerSearch } from './customerList.ts';
import { customerLists, searchTab } from './customerSearch.ts';
import { customer, randomCustomers } from '../testing/randomCustomers.ts';

it('keeps the walk-in out of both tabs and hands it apart', () => {
  const walkIn = customer({ id: walkInCustomerId });
  const lists = customerLists([customer({ id: 'a' }), walkIn, customer({ id: 'b', is_archived: true })]);
  expect([lists.every.rows, lists.all, lists.active.rows, lists.archived.rows].map((list) => list.map((c) => c.id)))
    .toEqual([['a', walkInCustomerId, 'b'], ['a', 'b'], ['a'], ['b']]);
  expect(lists.walkIn).toBe(walkIn);
});

it('derives a list once and a new list afresh', () => {
  const customers = [customer({ id: 'a', name: 'Rami' })];
  expect(customerLists(customers)).toBe(customerLists(customers));
  expect(customerLists([...customers, customer({ id: 'b' })]).all).toHaveLength(2);
});

describe('searchTab finds what matchesCustomerSearch keeps', () => {
  const { customers, searches } = randomCustomers(400);
  const lists = customerLists(customers);

  it.each(['active', 'archived'] as const)('over the %s tab', (tab) => {
    const rows = lists.all.filter((row) => (tab === 'archived') === row.is_archived);
    for (const search of searches) {
      expect(searchTab(lists[tab], search), search).toEqual(rows.filter((row) => matchesCustomerSearch(row, search)));
    }
  });
});
