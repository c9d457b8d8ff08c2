import { describe, expect, it } from 'vitest';
import { isDisplayDateError, isoToDisplayDate, parseDisplayDate } from './displayDate.ts';

describe('parseDisplayDate', () => {
  it.each([
    ['05/03/2026', '2026-03-05'],
    ['5-3/2026', '2026-03-05'],
    ['29.02.2024', '2024-02-29'],
    ['  31/12/2026 ', '2026-12-31'],
    ['١٥/١٢/٢٠٢٦', '2026-12-15'],
    ['۱۵/۱۲/۲۰۲۶', '2026-12-15'],
    ['٢٩/٠٢/٢٠٢٦', null],
    ['1/1/2000', '2000-01-01'],
    ['31/2/2026', null],
    ['29/02/2026', null],
    ['29/02/1900', null],
    ['29/02/2000', '2000-02-29'],
    ['29/02/0000', '0000-02-29'],
    ['31/04/2026', null],
    ['0/1/2026', null],
    ['1/13/2026', null],
    ['1/0/2026', null],
    ['1/1/20', null],
    ['2026-03-05', null],
    ['1 1 2026', null],
    ['001/1/2026', null],
    ['', null],
  ])('%j gives %j', (text, date) => {
    expect(parseDisplayDate(text)).toBe(date);
  });
});

it.each([
  ['2026-03-05', '05/03/2026'],
  ['', ''],
])('isoToDisplayDate(%j) is %j', (date, text) => {
  expect(isoToDisplayDate(date)).toBe(text);
});

it.each([
  ['1/1/20', false],
  ['31/2/20', false],
  ['32/01/2026', true],
  ['٣٢/٠١/٢٠٢٦', true],
  ['31/02/26', true],
  ['05/03/2026', false],
  ['   5/3/2   ', false],
])('the text %j is marked: %s', (text, marked) => {
  expect(isDisplayDateError(text)).toBe(marked);
});
