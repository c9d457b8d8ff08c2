/*
 * Run west of UTC, where reading a "YYYY-MM-DD" text as UTC midnight lands on
 * the previous local day: every routine here must stay on the local calendar.
 */
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { addDays, formatLongDate, todayLocalDate, weekdayOf } from './dates.ts';

const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Sao_Paulo';
});
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});
afterEach(() => {
  vi.useRealTimers();
});

describe('calendar dates', () => {
  it('today is the local date, not the UTC one', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2024-05-03T02:00:00Z'));
    expect(todayLocalDate()).toBe('2024-05-02');
  });

  it.each([
    ['2024-05-03', 5],
    ['2024-05-05', 0],
    ['2024-05-04', 6],
    // Midnight did not exist here that day: clocks jumped to 01:00.
    ['2018-11-04', 0],
  ])('%s falls on weekday %i', (date, weekday) => {
    expect(weekdayOf(date)).toBe(weekday);
  });

  it.each([
    ['2024-05-03', 1, '2024-05-04'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-02-28', 1, '2023-03-01'],
    ['2024-12-31', 1, '2025-01-01'],
    ['2024-01-01', -1, '2023-12-31'],
    ['2024-03-10', -10, '2024-02-29'],
    ['2018-11-03', 1, '2018-11-04'],
    ['2018-11-04', 1, '2018-11-05'],
    ['2024-05-03', 0, '2024-05-03'],
  ])('%s plus %i days is %s', (date, n, result) => {
    expect(addDays(date, n)).toBe(result);
  });

  it.each([
    ['2024-05-03', 'الجمعة 3 أيار 2024'],
    ['2026-10-05', 'الإثنين 5 تشرين الأول 2026'],
    ['2025-01-12', 'الأحد 12 كانون الثاني 2025'],
  ])('%s reads %s', (date, text) => {
    expect(formatLongDate(date)).toBe(text);
  });
});
