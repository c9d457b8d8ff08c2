import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { attendanceWorkedMinutes, formatWorkDuration, parseClockMinutes, scheduledWorkMinutes } from './workTime.ts';

describe('clock and duration texts', () => {
  it.each<[unknown, number | undefined]>([
    ['09:05', 545],
    ['9:05', 545],
    [' 21:30 ', 1_290],
    ['09:00:00', 540],
    ['25:99', 1_599],
    ['9:5', undefined],
    ['', undefined],
    ['abc', undefined],
    [null, undefined],
    [undefined, undefined],
  ])('parseClockMinutes(%j) is %j', (text, expected) => {
    expect(parseClockMinutes(text)).toBe(expected);
  });

  it.each<[number | undefined, string]>([
    [undefined, '—'],
    [Number.NaN, '—'],
    [0, '0 د'],
    [45, '45 د'],
    [480, '8 س'],
    [450, '7 س 30 د'],
    [59.5, '1 س'],
    [-75, '−1 س 15 د'],
    [-30, '−30 د'],
  ])('formatWorkDuration(%j) is %j', (minutes, expected) => {
    expect(formatWorkDuration(minutes)).toBe(expected);
  });
});

describe('worked and scheduled minutes', () => {
  it.each<[Row, number | undefined]>([
    [{ check_in: '09:00', check_out: '17:30' }, 510],
    [{ check_in: '22:00', check_out: '02:00' }, 240],
    [{ check_in: '09:00' }, undefined],
    [{ check_in: '09:00', check_out: 'late' }, undefined],
  ])('worked %j is %j', (row, expected) => {
    expect(attendanceWorkedMinutes(row)).toBe(expected);
  });

  const weekdays: Row = { work_days: [1, 2, 3, 4, 5], start_time: '09:00', end_time: '17:00', break_minutes: 60 };
  it.each<[string, Row, string, number | undefined]>([
    ['a work day', weekdays, '2026-12-14', 420],
    ['a day off', weekdays, '2026-12-13', undefined],
    ['every day when no work days are set', { ...weekdays, work_days: [] }, '2026-12-13', 420],
    ['a date with a zero part', weekdays, '2026-00-14', undefined],
    ['a date with a missing part', weekdays, '2026-12', undefined],
    ['a night shift without break', { start_time: '20:00', end_time: '02:00', break_minutes: null }, '2026-12-13', 360],
    ['a break that eats the day', { ...weekdays, break_minutes: 480 }, '2026-12-14', undefined],
    ['hours that do not parse', { ...weekdays, end_time: '' }, '2026-12-14', undefined],
  ])('scheduled on %s', (_name, barber, date, expected) => {
    expect(scheduledWorkMinutes(barber, date)).toBe(expected);
  });
});
