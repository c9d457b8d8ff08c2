import { describe, expect, it } from 'vitest';
import type { CustomerRecord } from '../store/index.ts';
import {
  chatNumber,
  freeCustomers,
  listPage,
  matchesCustomerSearch,
  matchesNameOrPhone,
  selectAllState,
  toggleAll,
} from './customerList.ts';

const customer = (fields: Partial<CustomerRecord>): CustomerRecord => ({ id: 'c', is_vip: false, is_archived: false, ...fields });

describe('matchesCustomerSearch', () => {
  const row = customer({ name: 'Sami سامي', phone: '+963944123456', email: 'Sami@Mail.com' });
  it.each<[string, boolean]>([
    ['', true],
    ['سامي', true],
    ['Sami', true],
    ['sami', true], // through the e-mail, which ignores case
    ['SAMI@', true],
    ['Sami سام', true],
    ['944123', true],
    ['0944123456', false], // local form does not find the international one
    ['سمير', false],
  ])('%o -> %o', (search, found) => {
    expect(matchesCustomerSearch(row, search)).toBe(found);
  });

  it('does not fold the case of a name', () => {
    expect(matchesCustomerSearch(customer({ name: 'Rami' }), 'rami')).toBe(false);
  });

  it('leaves the e-mail out when only name and phone count', () => {
    expect([matchesNameOrPhone(row, 'mail.com'), matchesNameOrPhone(row, '944')]).toEqual([false, true]);
  });
});

it.each<[number, number, { pages: number; page: number; start: number; end: number }]>([
  [0, 0, { pages: 1, page: 0, start: 0, end: 0 }],
  [250, 0, { pages: 3, page: 0, start: 0, end: 100 }],
  [250, 2, { pages: 3, page: 2, start: 200, end: 250 }],
  [200, 2, { pages: 2, page: 1, start: 100, end: 200 }],
  [100, 1, { pages: 1, page: 0, start: 0, end: 100 }],
  [101, 1, { pages: 2, page: 1, start: 100, end: 101 }],
])('%i customers at page index %i', (count, index, page) => {
  expect(listPage(count, index)).toEqual(page);
});

it.each<[Partial<CustomerRecord>, string | null]>([
  [{ whatsapp: '0944 111 222', phone: '0955333444' }, '0944 111 222'],
  [{ whatsapp: '12', phone: '0955333444' }, '0955333444'],
  [{ phone: '0112345678' }, null],
  [{}, null],
])('chat number of %o is %o', (fields, number) => {
  expect(chatNumber(customer(fields))).toBe(number);
});

describe('select all', () => {
  it.each<[string[], 'all' | 'some' | 'none']>([
    [[], 'none'],
    [['a'], 'some'],
    [['a', 'b'], 'all'],
    [['a', 'b', 'z'], 'all'], // a choice hidden by the search does not matter
  ])('with %o chosen of a, b the box is %o', (chosen, state) => {
    expect(selectAllState(['a', 'b'], new Set(chosen))).toBe(state);
  });

  it('fills the shown ones, or clears only them, keeping hidden choices', () => {
    expect([...toggleAll(['a', 'b'], new Set(['a', 'z']))].sort()).toEqual(['a', 'b', 'z']);
    expect([...toggleAll(['a', 'b'], new Set(['a', 'b', 'z']))]).toEqual(['z']);
  });
});

it('counts free only the customers no visit or debt names, in their order', () => {
  const all = ['a', 'b', 'c', 'd'].map((id) => customer({ id }));
  expect(freeCustomers(all, new Set(['b', 'x'])).map((c) => c.id)).toEqual(['a', 'c', 'd']);
});
