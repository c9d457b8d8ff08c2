import { describe, expect, it } from 'vitest';
import type { DayHours } from '../store/workingHours.ts';
import { backupCountFrom, copyDayToAll, isValidSalonPhone, salonNumbersError, workingHoursError } from './settingsRules.ts';

describe('salon numbers', () => {
  it.each([
    ['+963 (944) 123-456', true],
    ['0944123456', true],
    ['   ', true],
    ['09441abc56', false],
    ['12345', false],
    ['123456', true],
    ['1'.repeat(20), true],
    ['1'.repeat(21), false],
    ['-944123456', false],
  ])('%j valid: %s', (text, valid) => {
    expect(isValidSalonPhone(text)).toBe(valid);
  });

  it('reports mobile, then WhatsApp, then the salon number', () => {
    expect(salonNumbersError({ ownerMobile: 'x', ownerWhatsapp: 'x', salonPhone: 'x' })).toMatch(/^رقم الموبايل/);
    expect(salonNumbersError({ ownerMobile: '', ownerWhatsapp: 'x', salonPhone: 'x' })).toMatch(/^رقم واتساب/);
    expect(salonNumbersError({ ownerMobile: '', ownerWhatsapp: '', salonPhone: 'x' })).toMatch(/^رقم الصالون\/واتساب/);
    expect(salonNumbersError({ ownerMobile: '', ownerWhatsapp: '', salonPhone: '' })).toBeNull();
  });
});

it.each([
  ['2', 3],
  ['45', 30],
  ['12abc', 12],
  ['', 7],
  ['-4', 3],
  ['7.9', 7],
  ['abc', 7],
])('backup count %j keeps %d', (text, count) => {
  expect(backupCountFrom(text)).toBe(count);
});

describe('working hours', () => {
  const open = (o: string, c: string): DayHours => ({ closed: false, open: o, close: c });
  const week = (changes: Record<number, DayHours>): DayHours[] =>
    Array.from({ length: 7 }, (_, i) => changes[i] ?? open('09:00', '21:00'));

  it.each<[string, Record<number, DayHours>, string | null]>([
    ['a closed day with empty times', { 5: { closed: true, open: '', close: '' } }, null],
    ['closing before opening', { 1: open('21:00', '09:00') }, 'وقت فتح الإثنين يجب أن يسبق وقت الإغلاق.'],
    ['equal times', { 2: open('09:00', '09:00') }, 'وقت فتح الثلاثاء يجب أن يسبق وقت الإغلاق.'],
    ['an emptied field', { 0: open('', '21:00') }, 'تحقّق من وقت الأحد — الصيغة غير صالحة (HH:MM).'],
    ['single-digit hour', { 0: open('8:30', '17:00') }, null],
    ['only Saturday failing', { 6: open('10:00', '9:00') }, 'وقت فتح السبت يجب أن يسبق وقت الإغلاق.'],
    ['the first failing day wins', { 3: open('x', '21:00'), 4: open('22:00', '21:00') }, 'تحقّق من وقت الأربعاء — الصيغة غير صالحة (HH:MM).'],
  ])('%s', (_, changes, message) => {
    expect(workingHoursError(week(changes))).toBe(message);
  });

  it('copies one day, closed flag included, to the whole week', () => {
    const days = week({ 5: { closed: true, open: '10:00', close: '14:00' } });
    expect(copyDayToAll(days, 5)).toEqual(Array(7).fill({ closed: true, open: '10:00', close: '14:00' }));
  });
});
