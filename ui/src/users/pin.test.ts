/// <reference types="node" />
import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { defaultPin, defaultPinHash, hashPin, isDefaultPin, isPinHash, pinHashPrefix, verifyPin } from './pin.ts';

// An independent SHA-256 of the same bytes: prefix, NUL, PIN.
const reference = (pin: string): string =>
  createHash('sha256').update(`${pinHashPrefix}\0${pin}`, 'utf8').digest('hex');

describe('PIN settings', () => {
  it('hold a 19-character ASCII prefix and a four-digit default PIN', () => {
    expect(pinHashPrefix).toMatch(/^[\x20-\x7e]{19}$/);
    expect(defaultPin).toMatch(/^\d{4}$/);
  });
});

describe('hashPin', () => {
  it.each(['4821', '', ' 4821', '٤٨٢١'])('hashes %o over prefix, NUL and the PIN as given', (pin) => {
    expect(hashPin(pin)).toBe(reference(pin));
  });

  it('distinguishes PINs that differ only in white space', () => {
    expect(hashPin('4821 ')).not.toBe(hashPin('4821'));
  });
});

describe('isPinHash', () => {
  const hash = hashPin('4821');
  it.each<[unknown, boolean]>([
    [hash, true],
    [hash.toUpperCase(), false],
    [hash.slice(1), false],
    [hash + '0', false],
    [`${hash.slice(0, 63)}g`, false],
    ['4821', false],
    ['', false],
    [null, false],
    [undefined, false],
  ])('%o is a hash: %s', (value, result) => {
    expect(isPinHash(value)).toBe(result);
  });
});

describe('verifyPin', () => {
  const hash = hashPin('4821');
  it.each<[string, string | null | undefined, string, boolean, boolean]>([
    ['a hash and its PIN', hash, '4821', true, false],
    ['a hash and another PIN', hash, '4822', false, false],
    ['a plain PIN and itself', '4821', '4821', true, true],
    ['a plain PIN and another', '4821', '1111', false, true],
    ['a plain PIN compared exactly', '4821', ' 4821', false, true],
    ['an upper-case hash, which is a plain PIN', hash.toUpperCase(), '4821', false, true],
    ['an empty stored value', '', '', false, false],
    ['no stored value', null, '4821', false, false],
  ])('%s', (_, stored, pin, match, needsMigration) => {
    expect(verifyPin(stored, pin)).toEqual({ match, needsMigration, hashed: hashPin(pin) });
  });
});

describe('isDefaultPin', () => {
  it.each<[string | null | undefined, boolean]>([
    [defaultPinHash, true],
    [defaultPin, true],
    [hashPin(defaultPin === '0000' ? '1111' : '0000'), false],
    [` ${defaultPin}`, false],
    [defaultPinHash.toUpperCase(), false],
    [null, false],
  ])('%o is the default: %s', (stored, result) => {
    expect(isDefaultPin(stored)).toBe(result);
  });

  it('is the hash of the default PIN', () => {
    expect(defaultPinHash).toBe(reference(defaultPin));
  });
});
