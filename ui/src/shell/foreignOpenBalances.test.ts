import { expect, it } from 'vitest';
import { foreignOpenBalances } from './foreignOpenBalances.ts';

it.each([
  ['paid rows, pound rows and settled remainders are left out', [
    { status: 'paid', currency: 'USD', amount: 50, paid_amount: 0 },
    { status: 'open', currency: 'SYP', amount: 90000, paid_amount: 0 },
    { status: 'open', amount: 90000, paid_amount: 0 },
    { status: 'open', currency: 'USD', amount: 20, paid_amount: 20 },
    { status: 'open', currency: 'USD', amount: 20, paid_amount: 25 },
  ], []],
  ['remainders summed per currency, largest sum first', [
    { status: 'open', currency: 'USD', amount: 30, paid_amount: 10 },
    { status: 'open', currency: 'TRY', amount: 500 },
    { status: 'open', currency: 'USD', amount: 5.5, paid_amount: 0 },
  ], ['٥٠٠ ₺', '٢٥٫٥ $']],
  ['equal sums keep the order first met', [
    { status: 'open', currency: 'EUR', amount: 10 },
    { status: 'open', currency: 'USD', amount: 10 },
  ], ['١٠ EUR', '١٠ $']],
  ['a row without its own amount counts its pound amount', [
    { status: 'open', currency: 'USD', amount_syp: 40, paid_amount: 15 },
  ], ['٢٥ $']],
])('%s', (_, rows, texts) => {
  expect(foreignOpenBalances(rows)).toEqual(texts);
});
