import { describe, expect, it } from 'vitest';
import { isAutoCashRow } from './vocabulary.ts';

describe('isAutoCashRow', () => {
  it.each<[string | null | undefined, boolean]>([
    ['appointment', true],
    ['expense', true],
    ['debt', true],
    ['payable', true],
    ['advance', true],
    ['closing', true],
    ['barber', false],
    ['customer', false],
    ['partner', false],
    [null, false],
    [undefined, false],
    ['Closing', false],
  ])('a row with ref_type %s is automatic: %s', (refType, auto) => {
    expect(isAutoCashRow({ ref_type: refType })).toBe(auto);
  });
});
