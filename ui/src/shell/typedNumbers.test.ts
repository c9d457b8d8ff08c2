import { describe, expect, it } from 'vitest';
import { formatMoney } from './formatMoney.ts';
import {
  amountRange,
  breakRange,
  durationRange,
  latinDigits,
  percentRange,
  positiveAmountRange,
  rateRange,
  readNumber,
  readNumberIn,
  type NumberRange,
} from './typedNumbers.ts';

describe('latinDigits', () => {
  it.each([
    ['١٥/١٢/٢٠٢٦', '15/12/2026'],
    ['۱۵/۱۲/۲۰۲۶', '15/12/2026'],
    ['٠٩٣٣١٢٣٤٥٦', '0933123456'],
    ['١٬٢٣٤٬٥٦٧٫٥', '1234567.5'],
    ['\u061c-١٥٬٠٠٠', '-15000'],
    ['+963 ٩٣٣', '+963 933'],
    ['12.5', '12.5'],
    ['', ''],
  ])('%s reads as %s', (typed, latin) => {
    expect(latinDigits(typed)).toBe(latin);
  });
});

describe('readNumber', () => {
  it.each<[string, number | null]>([
    ['150', 150],
    [' 12.5 ', 12.5],
    ['-5', -5],
    ['.5', 0.5],
    ['7.', 7],
    ['١٥٠٠٠', 15000],
    ['٢٫٥', 2.5],
    ['١٬٥٠٠٬٠٠٠', 1500000],
    ['', null],
    ['   ', null],
    ['abc', null],
    ['1e308', null],
    ['Infinity', null],
    ['NaN', null],
    ['0x10', null],
    ['1,5', null],
    ['12 5', null],
    ['9'.repeat(400), null],
  ])('%s gives %s', (typed, value) => {
    expect(readNumber(typed)).toBe(value);
  });

  it('reads back every amount the window shows', () => {
    for (const amount of [0, 7, 15000, 1234567, -2500]) expect(readNumber(formatMoney(amount).replace(' ل.س', ''))).toBe(amount);
    expect(readNumber(formatMoney(1234.56, 'USD').replace(' $', ''))).toBe(1234.56);
  });
});

describe('readNumberIn', () => {
  it.each<[string, NumberRange, number | undefined, number | null]>([
    ['0', percentRange, undefined, 0],
    ['100', percentRange, undefined, 100],
    ['150', percentRange, undefined, null],
    ['-5', percentRange, undefined, null],
    ['1e308', percentRange, undefined, null],
    ['', percentRange, undefined, null],
    ['', percentRange, 0, 0],
    ['30', durationRange, undefined, 30],
    ['0', durationRange, undefined, null],
    ['', durationRange, 0, null],
    ['1440', durationRange, undefined, 1440],
    ['1441', durationRange, undefined, null],
    ['0', breakRange, undefined, 0],
    ['0', rateRange, undefined, null],
    ['14500', rateRange, undefined, 14500],
    ['0', amountRange, undefined, 0],
    ['-1', amountRange, undefined, null],
    ['9007199254740991', amountRange, undefined, 9007199254740991],
    ['90071992547409920', amountRange, undefined, null],
    ['0', positiveAmountRange, undefined, null],
    ['0.5', positiveAmountRange, undefined, 0.5],
    ['2.5', { min: 2, max: 12, whole: true }, undefined, null],
    ['3', { min: 2, max: 12, whole: true }, undefined, 3],
  ])('%s in %j (blank %s) gives %s', (typed, range, blank, value) => {
    expect(readNumberIn(typed, range, blank)).toBe(value);
  });
});
