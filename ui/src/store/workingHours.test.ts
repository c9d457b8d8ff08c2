import { describe, expect, it } from 'vitest';
import { defaultWorkingHours, parseWorkingHours, validTimeOr, workingHoursFor, type DayHours } from './workingHours.ts';

const open: DayHours = { closed: false, open: '09:00', close: '21:00' };
const week = (changes: Record<number, DayHours> = {}): DayHours[] =>
  Array.from({ length: 7 }, (_, i) => changes[i] ?? open);

describe('validTimeOr', () => {
  it.each<[unknown, string]>([
    ['  8:30 ', '8:30'],
    ['08:30', '08:30'],
    ['8.30', '07:00'],
    ['8:3', '07:00'],
    ['123:00', '07:00'],
    ['', '07:00'],
    [830, '07:00'],
    [null, '07:00'],
  ])('%o gives %s', (value, time) => {
    expect(validTimeOr(value, '07:00')).toBe(time);
  });
});

describe('parseWorkingHours', () => {
  it.each<[string, string | null, DayHours[]]>([
    ['nothing stored', null, week()],
    ['an empty text', '', week()],
    ['broken JSON', '[{', week()],
    ['an object', '{"closed":true}', week()],
    ['an empty list', '[]', week()],
    [
      'a Monday with only closed set',
      '[{}, {"closed": true}]',
      week({ 1: { closed: true, open: '09:00', close: '21:00' } }),
    ],
    [
      'times kept trimmed, bad ones and non-boolean closed replaced',
      '[{"closed":"yes","open":" 10:00 ","close":"9.30"}, 5, null, ["x"]]',
      week({ 0: { closed: false, open: '10:00', close: '21:00' } }),
    ],
    [
      'an eighth day ignored',
      JSON.stringify([...week(), { closed: true, open: '01:00', close: '02:00' }]),
      week(),
    ],
    [
      'a closing time earlier than the opening kept',
      '[{"closed":false,"open":"22:00","close":"08:00"}]',
      week({ 0: { closed: false, open: '22:00', close: '08:00' } }),
    ],
  ])('%s', (_, text, hours) => {
    expect(parseWorkingHours(text)).toEqual(hours);
  });

  it('gives fresh defaults each time', () => {
    const first = defaultWorkingHours();
    expect(first).toEqual(week());
    expect(defaultWorkingHours()[0]).not.toBe(first[0]);
  });
});

describe('workingHoursFor', () => {
  const friday = '2024-05-03';
  const fridayOff = { closed: true, open: '09:00', close: '21:00' };

  it.each<[string, readonly unknown[], DayHours]>([
    ['the entry of the weekday', week({ 5: fridayOff }), fridayOff],
    [
      'that entry normalised',
      week({ 5: { closed: true, open: ' 10:30', close: 'x' } }),
      { closed: true, open: '10:30', close: '21:00' },
    ],
    ['the defaults for a list of six', week({ 5: fridayOff }).slice(0, 6), open],
    ['the defaults for a list of eight', [...week({ 5: fridayOff }), open], open],
  ])('%s', (_, hours, day) => {
    expect(workingHoursFor(hours, friday)).toEqual(day);
  });
});
