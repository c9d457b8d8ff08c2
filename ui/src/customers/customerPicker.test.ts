import { describe, expect, it } from 'vitest';
import type { CustomerRecord } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { customer, randomCustomers } from '../testing/randomCustomers.ts';
import { bookingPickerList, debtPickerList, pickerListLength, statementPickerList } from './customerPicker.ts';

const range = (from: number, to: number): string[] => Array.from({ length: to - from }, (_, i) => `x${from + i}`);

describe('the pickers find name or phone as typed', () => {
  const customers = [
    customer({ id: walkInCustomerId, name: 'زبون غير دائم' }),
    customer({ id: 'c1', name: 'Sami', phone: '0933111222', email: 'rami@x.com' }),
    customer({ id: 'c2', name: 'سامر', phone: '0944' }),
    customer({ id: 'c3', name: 'سامح', phone: '0955', is_archived: true }),
    ...Array.from({ length: 25 }, (_, i) => customer({ id: `x${i}`, name: `زبون ${i}`, phone: `07${i}` })),
  ];
  const ids = (list: typeof bookingPickerList, search: string) => {
    const { shown, more } = list(customers, search);
    return { shown: shown.map((row) => row.id), more };
  };

  // The search, then what the booking picker, the debt's and the customer statement's show and count beyond.
  it.each([
    ['سام', ['c2'], 0, ['c2', 'c3'], 0, ['c2', 'c3'], 0],
    ['111', ['c1'], 0, ['c1'], 0, ['c1'], 0],
    ['sami', [], 0, [], 0, [], 0],
    ['rami', [], 0, [], 0, [], 0],
    ['زبون 1', ['x1', ...range(10, 20)], 0, ['x1', ...range(10, 20)], 0, ['x1', ...range(10, 20)], 0],
    ['زبون', range(0, pickerListLength), 5, [walkInCustomerId, ...range(0, pickerListLength - 1)], 6, range(0, pickerListLength), 5],
    ['', ['c1', 'c2', ...range(0, 18)], 7, [walkInCustomerId, 'c1', 'c2', 'c3', ...range(0, 16)], 9, ['c1', 'c2', 'c3', ...range(0, 17)], 8],
  ])('"%s": the booking leaves out the walk-in and the archived, the debt neither, the statement the walk-in', (search, booking, bookingMore, debt, debtMore, statement, statementMore) => {
    expect(ids(bookingPickerList, search)).toEqual({ shown: booking, more: bookingMore });
    expect(ids(debtPickerList, search)).toEqual({ shown: debt, more: debtMore });
    expect(ids(statementPickerList, search)).toEqual({ shown: statement, more: statementMore });
  });
});

it('draws the first of exactly the customers the plain filter keeps, in its order, and counts the others', () => {
  const { customers, searches } = randomCustomers(600);
  const lists = [
    [bookingPickerList, (row: CustomerRecord) => row.id !== walkInCustomerId && !row.is_archived],
    [debtPickerList, () => true],
    [statementPickerList, (row: CustomerRecord) => row.id !== walkInCustomerId],
  ] as const;
  for (const search of searches) {
    for (const [list, offered] of lists) {
      const kept = customers.filter((row) => offered(row) && (textOf(row.name).includes(search) || textOf(row.phone).includes(search)));
      expect(list(customers, search), search).toEqual({ shown: kept.slice(0, pickerListLength), more: Math.max(0, kept.length - pickerListLength) });
    }
  }
});
