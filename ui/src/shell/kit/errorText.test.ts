import { expect, it } from 'vitest';
import { errorText } from './errorText.ts';

it.each<[unknown, string]>([
  ['disk full', 'disk full'],
  ['', 'خطأ غير معروف'],
  [new Error('boom'), 'boom'],
  [{ code: 5 }, '{"code":5}'],
  [undefined, 'خطأ غير معروف'],
])('errorText(%o) is %o', (error, text) => {
  expect(errorText(error)).toBe(text);
});
