import { describe, expect, it } from 'vitest';
import { joinTime12, minuteOptions, splitTime12 } from './time12.ts';

describe('12-hour split and join', () => {
  it.each([
    ['00:30', 12, 30, 'am'],
    ['12:05', 12, 5, 'pm'],
    ['09:00', 9, 0, 'am'],
    ['9:15', 9, 15, 'am'],
    ['13:45', 1, 45, 'pm'],
    ['23:59', 11, 59, 'pm'],
  ] as const)('%s is %i:%i %s and back', (time, hour12, minute, period) => {
    expect(splitTime12(time)).toEqual({ hour12, minute, period });
    expect(joinTime12(hour12, minute, period)).toBe(time.padStart(5, '0'));
  });

  it.each(['', 'noon', '9', '09:5', '123:00', '09:00 ', '9.30'])('%j is no time and reads as 9:00 am', (time) => {
    expect(splitTime12(time)).toEqual({ hour12: 9, minute: 0, period: 'am' });
  });

  it.each([
    [12, 0, 'am', '00:00'],
    [12, 0, 'pm', '12:00'],
    [1, 5, 'pm', '13:05'],
  ] as const)('%i:%i %s joins to %s', (hour12, minute, period, time) => {
    expect(joinTime12(hour12, minute, period)).toBe(time);
  });
});

it.each([
  [5, 0, [0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55]],
  [15, 30, [0, 15, 30, 45]],
  [15, 7, [0, 7, 15, 30, 45]],
  [15, 59, [0, 15, 30, 45, 59]],
  [7, 0, [0, 7, 14, 21, 28, 35, 42, 49, 56]],
])('minute step %i around minute %i offers %j', (step, current, options) => {
  expect(minuteOptions(step, current)).toEqual(options);
});
