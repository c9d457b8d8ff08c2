import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatLocalDate, inPeriod, periodRange, periodRangeOn, type PeriodKey } from './periods.ts';

afterEach(() => {
  vi.useRealTimers();
});

function at(date: string): void {
  const [y = 0, m = 1, d = 1] = date.split('-').map(Number);
  vi.useFakeTimers();
  // Late in the local day, where a UTC date would already be the next one east of Greenwich.
  vi.setSystemTime(new Date(y, m - 1, d, 23, 30));
}

describe('periodRange', () => {
  it.each<[string, PeriodKey, string, string]>([
    ['2026-12-31', 'today', '2026-12-31', '2026-12-31'],
    // Thursday 31 December: the week began on Sunday the 27th.
    ['2026-12-31', 'week', '2026-12-27', '2026-12-31'],
    // Saturday 2 January: the week reaches back into the old year.
    ['2027-01-02', 'week', '2026-12-27', '2027-01-02'],
    // A Sunday covers itself alone.
    ['2027-01-03', 'week', '2027-01-03', '2027-01-03'],
    ['2027-01-02', 'month', '2027-01-01', '2027-01-02'],
    ['2026-12-31', 'month', '2026-12-01', '2026-12-31'],
    ['2024-02-29', 'month', '2024-02-01', '2024-02-29'],
    ['2026-06-15', 'all', '0000-01-01', '9999-12-31'],
    ['2026-06-15', 'custom', '2025-11-30', '2026-01-05'],
  ])('on %s, %s is %s .. %s', (today, key, from, to) => {
    at(today);
    expect(periodRange(key, '2025-11-30', '2026-01-05')).toEqual({ from, to });
  });

  it('counted from another day, today does not matter', () => {
    at('2026-06-15');
    // Sunday 15 March 2026.
    expect(periodRangeOn('2026-03-15', 'week', '', '')).toEqual({ from: '2026-03-15', to: '2026-03-15' });
    expect(periodRangeOn('2026-03-15', 'month', '', '')).toEqual({ from: '2026-03-01', to: '2026-03-15' });
  });

  it('"all" takes in records of any date', () => {
    const all = periodRange('all', '', '');
    for (const date of ['0001-01-01', '1999-12-31', '2026-06-15', '9999-12-31']) {
      expect(inPeriod(all, date)).toBe(true);
    }
  });
});

it('inPeriod includes both bounds and nothing beyond them', () => {
  const range = { from: '2026-12-27', to: '2027-01-02' };
  expect(['2026-12-26', '2026-12-27', '2026-12-31', '2027-01-02', '2027-01-03'].map((d) => inPeriod(range, d))).toEqual([
    false,
    true,
    true,
    true,
    false,
  ]);
});

it('formatLocalDate pads month and day from the local calendar', () => {
  expect(formatLocalDate(new Date(2027, 0, 5, 0, 10))).toBe('2027-01-05');
  expect(formatLocalDate(new Date(2026, 11, 31, 23, 59))).toBe('2026-12-31');
});
