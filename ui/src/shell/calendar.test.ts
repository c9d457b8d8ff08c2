import { describe, expect, it } from 'vitest';
import { monthGrid, saturdayFirstIndex, shiftMonth, toIsoDate } from './calendar.ts';

describe('the header calendar', () => {
  it.each([
    [6, 0],
    [0, 1],
    [5, 6],
  ])('puts weekday %i in column %i', (weekday, column) => {
    expect(saturdayFirstIndex(weekday)).toBe(column);
  });

  it('pads month and day', () => {
    expect(toIsoDate(2026, 0, 5)).toBe('2026-01-05');
    expect(toIsoDate(2026, 11, 31)).toBe('2026-12-31');
  });

  it.each([
    [{ year: 2026, monthIndex: 0 }, -1, { year: 2025, monthIndex: 11 }],
    [{ year: 2025, monthIndex: 11 }, 1, { year: 2026, monthIndex: 0 }],
    [{ year: 2026, monthIndex: 5 }, 1, { year: 2026, monthIndex: 6 }],
  ])('moves from %o by %i to %o', (from, step, to) => {
    expect(shiftMonth(from, step)).toEqual(to);
  });

  it.each([
    // August 2026 begins on a Saturday, May 2026 on a Friday.
    [{ year: 2026, monthIndex: 7 }, 0, 31],
    [{ year: 2026, monthIndex: 4 }, 6, 31],
    [{ year: 2024, monthIndex: 1 }, 5, 29],
    [{ year: 2026, monthIndex: 1 }, 1, 28],
  ])('lays out %o with %i blanks and %i days', (month, blanks, length) => {
    const grid = monthGrid(month);
    expect(grid.leadingBlanks).toBe(blanks);
    expect(grid.days).toHaveLength(length);
    expect(grid.days[0]).toBe(toIsoDate(month.year, month.monthIndex, 1));
  });
});
