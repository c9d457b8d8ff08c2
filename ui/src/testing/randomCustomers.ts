/*
 * Test support: customers for the searches' property tests. Their names,
 * phones and e-mails come from small alphabets (mixed case, Arabic, digits,
 * and cells that are no text) so that searches hit often; about one in four
 * is archived, and the walk-in customer is among them.
 */
import type { CustomerRecord } from '../store/records.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';

export const customer = (fields: Partial<CustomerRecord>): CustomerRecord => ({ id: 'c', is_vip: false, is_archived: false, ...fields });

const pieces = ['Sa', 'sa', 'SA', 'مي', 'سا', '09', '44', '@M', '@m', 'x.com', ''];

export interface RandomCustomers {
  readonly customers: readonly CustomerRecord[];
  /** Searches worth trying over them: fixed ones, then words drawn from the same alphabets. */
  readonly searches: readonly string[];
}

export function randomCustomers(count: number): RandomCustomers {
  let seed = 7;
  const next = (n: number): number => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const word = (): string => Array.from({ length: 1 + next(3) }, () => pieces[next(pieces.length)]).join('');
  const cell = (): unknown => [word(), word(), null, 944, undefined][next(5)];
  const customers = Array.from({ length: count }, (_, k) =>
    customer({ id: `c${k}`, name: cell(), phone: cell(), email: cell(), is_archived: next(4) === 0 }),
  );
  customers.splice(17, 0, customer({ id: walkInCustomerId, name: 'Sa', phone: '09' }));
  const searches = ['', 'sa', 'SA', 'Sa', 'سا', 'مي', '09', '944', '@m', '@M', 'X.COM', 'x.com', 'Sasa', 'nothing', ...Array.from({ length: 40 }, word)];
  return { customers, searches };
}
