import { describe, expect, it } from 'vitest';
import type { CustomerRecord } from '../store/index.ts';
import {
  birthdayDayMonth,
  birthdayNearness,
  comingBirthdays,
  daysUntilBirthday,
  parseBirthdayWindow,
} from './birthdays.ts';

const day = (y: number, m: number, d: number) => new Date(y, m - 1, d);

describe('daysUntilBirthday', () => {
  it.each<[string | null, Date, number | null]>([
    ['1990-06-15', day(2026, 6, 15), 0],
    ['1990-06-16', day(2026, 6, 15), 1],
    ['1990-06-14', day(2026, 6, 15), 364],
    ['1990-06-14', day(2027, 6, 15), 365],
    ['2001-01-02', day(2026, 12, 30), 3],
    ['2001-12-31', day(2026, 12, 31), 0],
    ['2001-01-01', day(2026, 12, 31), 1],
    ['-3-5', day(2026, 3, 1), 4],
    ['  1985-3-5T00:00  ', day(2026, 3, 1), 4],
    ['born 1985-03-05', day(2026, 3, 1), 4],
    // 29 February counts only toward a year that has it.
    ['2000-02-29', day(2026, 1, 10), null],
    ['2000-02-29', day(2026, 6, 1), null],
    ['2000-02-29', day(2027, 3, 1), null],
    ['2000-02-29', day(2027, 3, 2), 364],
    ['2000-02-29', day(2028, 2, 1), 28],
    ['2000-04-31', day(2026, 4, 1), null],
    ['2000-13-01', day(2026, 1, 1), null],
    ['2000-00-10', day(2026, 1, 1), null],
    ['2000-05-32', day(2026, 1, 1), null],
    ['2000-05-00', day(2026, 1, 1), null],
    ['15/06/1990', day(2026, 1, 1), null],
    ['', day(2026, 1, 1), null],
    [null, day(2026, 1, 1), null],
  ])('%o from %o', (birthday, today, days) => {
    expect(daysUntilBirthday(birthday, today)).toBe(days);
  });

});

it.each<[string, string]>([
  ['1990-6-5', '05/06'],
  ['-12-31', '31/12'],
  ['nothing', ''],
])('birthdayDayMonth(%o) is %o', (birthday, text) => {
  expect(birthdayDayMonth(birthday)).toBe(text);
});

it.each<[string, number | null]>([
  ['45', 30],
  ['-3', 0],
  ['12', 12],
  ['08', 8],
  ['7 أيام', 7],
  ['abc', null],
  ['', null],
])('a typed window of %o is %o', (text, window) => {
  expect(parseBirthdayWindow(text)).toBe(window);
});

it.each<[number, string]>([
  [0, 'اليوم'],
  [1, 'غداً'],
  [2, 'هذا الأسبوع'],
  [7, 'هذا الأسبوع'],
  [8, 'قريباً'],
])('%i days away reads %o', (days, label) => {
  expect(birthdayNearness(days)).toBe(label);
});

describe('comingBirthdays', () => {
  const customer = (id: string, name: string, birthday: string, extra: Partial<CustomerRecord> = {}): CustomerRecord => ({
    id,
    name,
    birthday,
    is_vip: false,
    is_archived: false,
    ...extra,
  });

  it('lists active customers within the window, soonest first, then in Arabic order', () => {
    const today = day(2026, 12, 30);
    const list = comingBirthdays(
      [
        customer('a', 'يوسف', '1990-01-02'),
        customer('b', 'باسل', '1990-12-30'),
        customer('c', 'أحمد', '1990-01-02'),
        customer('d', 'ثائر', '1990-12-30', { is_archived: true }),
        customer('walk_in', 'زبون غير دائم', '1990-12-30'),
        customer('e', 'سامر', '1990-01-20'),
        customer('f', 'رامي', ''),
      ],
      today,
      7,
    );
    expect(list.map((entry) => [entry.customer.id, entry.days])).toEqual([
      ['b', 0],
      ['c', 3],
      ['a', 3],
    ]);
    expect(comingBirthdays(list.map((entry) => entry.customer), today, 0).map((e) => e.customer.id)).toEqual(['b']);
  });
});
