import { describe, expect, it } from 'vitest';
import { addMinutesToTime, formatDuration, minutesToTime, timeToMinutes } from './time.ts';

describe('times of day', () => {
  it.each([
    ['9:05', 545],
    ['09:05', 545],
    ['00:00', 0],
    ['23:59', 1439],
  ])('%s is %i minutes after midnight', (time, minutes) => {
    expect(timeToMinutes(time)).toBe(minutes);
  });

  it.each([
    [545, '09:05'],
    [0, '00:00'],
    [1470, '24:30'],
  ])('%i minutes are %s, without wrapping at midnight', (minutes, time) => {
    expect(minutesToTime(minutes)).toBe(time);
  });

  it.each([
    ['9:30', 45, '10:15'],
    ['20:45', 90, '22:15'],
    ['23:30', 60, '24:30'],
  ])('%s plus %i minutes is %s', (time, minutes, end) => {
    expect(addMinutesToTime(time, minutes)).toBe(end);
  });
});

describe('formatDuration', () => {
  it.each([
    [45, '45 دقيقة'],
    [60, '1 ساعة'],
    [120, '2 ساعة'],
    [135, '2 ساعة و15 دقيقة'],
    [61, '1 ساعة و1 دقيقة'],
  ])('%i minutes read %s', (minutes, text) => {
    expect(formatDuration(minutes)).toBe(text);
  });
});
