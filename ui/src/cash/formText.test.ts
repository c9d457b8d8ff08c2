import { describe, expect, it } from 'vitest';
import { optionalText, trimmedOrNull } from './formText.ts';

describe('form text', () => {
  it.each([
    ['  مورّد  ', 'مورّد', { notes: 'مورّد' }],
    ['   ', null, {}],
    ['', null, {}],
  ])('%j', (typed, forEdit, forNew) => {
    expect(trimmedOrNull(typed)).toBe(forEdit);
    expect(optionalText('notes', typed)).toEqual(forNew);
  });
});
