import { describe, expect, it } from 'vitest';
import type { CustomerRecord } from '../store/records.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { matchesCustomerSearch } from './customerList.ts';
import { customerLists, searchTab } from './customerSearch.ts';
import { customer, randomCustomers } from '../testing/randomCustomers.ts';

it('keeps the walk-in out of both tabs and hands it apart', () => {
  const walkIn = customer({ id: walkInCustomerId });
  const lists = customerLists([customer({ id: 'a' }), walkIn, customer({ id: 'b', is_archived: true })]);
  expect([lists.every.rows, lists.all.rows, lists.active.rows, lists.archived.rows].map((list) => list.map((c) => c.id)))
    .toEqual([['a', walkInCustomerId, 'b'], ['a', 'b'], ['a'], ['b']]);
  expect(lists.walkIn).toBe(walkIn);
});

it('derives a list once and a new list afresh', () => {
  const customers = [customer({ id: 'a', name: 'Rami' })];
  expect(customerLists(customers)).toBe(customerLists(customers));
  expect(customerLists([...customers, customer({ id: 'b' })]).all.rows).toHaveLength(2);
});

it('finds a customer read again with changed details by what he holds now', () => {
  const before = [customer({ id: 'a', name: 'Rami', phone: '0930', email: 'R@x.sy' }), customer({ id: 'b', name: 'Sami' })];
  expect(searchTab(customerLists(before).active, 'Rami').map((c) => c.id)).toEqual(['a']);
  const after = [customer({ id: 'a', name: 'Karim', phone: '0944', email: 'K@x.sy' }), before[1] as CustomerRecord];
  const { active } = customerLists(after);
  expect(['Rami', 'Karim', '0930', '0944', 'r@x', 'k@x', 'ami'].map((search) => searchTab(active, search).map((c) => c.id)))
    .toEqual([[], ['a'], [], ['a'], [], ['a'], ['b']]);
});

describe('searchTab finds what matchesCustomerSearch keeps', () => {
  const { customers, searches } = randomCustomers(400);
  const lists = customerLists(customers);

  it.each(['active', 'archived'] as const)('over the %s tab', (tab) => {
    const rows = lists.all.rows.filter((row) => (tab === 'archived') === row.is_archived);
    for (const search of searches) {
      expect(searchTab(lists[tab], search), search).toEqual(rows.filter((row) => matchesCustomerSearch(row, search)));
    }
  });
});
