import { expect, it } from 'vitest';
import { insertAtSelection } from './templateText.ts';

it.each([
  ['a selected word is replaced', 'أهلاً فلان!', 6, 10, { text: 'أهلاً {اسم الزبون}!', caret: 18 }],
  ['at a bare caret', 'أهلاً !', 6, 6, { text: 'أهلاً {اسم الزبون}!', caret: 18 }],
  ['without cursor information at the end', 'أهلاً ', null, null, { text: 'أهلاً {اسم الزبون}', caret: 18 }],
])('inserts a token: %s', (_, text, start, end, expected) => {
  expect(insertAtSelection(text, '{اسم الزبون}', start, end)).toEqual(expected);
});
