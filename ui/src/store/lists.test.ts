import { describe, expect, it } from 'vitest';
import { parseJsonArray } from './lists.ts';

describe('parseJsonArray', () => {
  it.each<[unknown, unknown[]]>([
    ['[1,"a",{"b":2}]', [1, 'a', { b: 2 }]],
    ['', []],
    ['{"a":1}', []],
    ['"[1]"', []],
    ['[1,', []],
    [null, []],
    [undefined, []],
    [42, []],
  ])('%o gives %o', (value, list) => {
    expect(parseJsonArray(value)).toEqual(list);
  });

  it('returns a list as it is', () => {
    const list = [{ barber_id: 'b1' }];
    expect(parseJsonArray(list)).toBe(list);
  });
});
