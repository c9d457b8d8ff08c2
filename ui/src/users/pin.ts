/*
 * PIN hashes. A stored `pin_hash` is either 64 lower-case hex digits (SHA-256
 * of the fixed prefix, a NUL and the PIN) or a legacy plain PIN, which still
 * signs in once and is then replaced by its hash. Synchronous on purpose: the
 * sign-in screen and store actions call it inline.
 *
 * The prefix and the default PIN are build settings in config/pin.json, shared
 * with the host's build so that both halves hash alike; a hash made under one
 * prefix verifies under no other.
 */
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import pinConfig from '../../../config/pin.json';

export const pinHashPrefix: string = pinConfig.prefix;

/** The first owner account's PIN until someone changes it. */
export const defaultPin: string = pinConfig.defaultPin;

export interface PinCheck {
  /** The PIN opens this account. */
  readonly match: boolean;
  /** The stored value is a plain PIN, to be replaced by `hashed`. */
  readonly needsMigration: boolean;
  /** The hash of the PIN entered, always filled. */
  readonly hashed: string;
}

export function hashPin(pin: string): string {
  return bytesToHex(sha256(utf8ToBytes(`${pinHashPrefix}\u0000${pin}`)));
}

const pinHashPattern = /^[0-9a-f]{64}$/;

export function isPinHash(value: unknown): boolean {
  return typeof value === 'string' && pinHashPattern.test(value);
}

export function verifyPin(stored: string | null | undefined, pin: string): PinCheck {
  const hashed = hashPin(pin);
  if (!stored) return { match: false, needsMigration: false, hashed };
  if (isPinHash(stored)) return { match: stored === hashed, needsMigration: false, hashed };
  return { match: stored === pin, needsMigration: true, hashed };
}

export const defaultPinHash: string = hashPin(defaultPin);

export function isDefaultPin(stored: string | null | undefined): boolean {
  return stored === defaultPin || stored === defaultPinHash;
}
