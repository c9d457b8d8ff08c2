import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { recordAmount, recordCurrency, recordRate, unpaidAmount, unpaidAmountSyp } from './owedRecords.ts';
import { openTotals, paymentExchangeDiff, pendingCommission, recordsOf } from './owedRecordListing.ts';

describe('the money of a record', () => {
  it.each<[string, Row, [string, number, number, number, number]]>([
    ['a pound debt half paid', { amount: 1000, amount_syp: 1000, currency: 'SYP', exchange_rate: 1, paid_amount: 400 }, ['SYP', 1, 1000, 600, 600]],
    ['a dollar debt at its recorded rate', { amount: 100, amount_syp: 1_300_000, currency: 'USD', exchange_rate: 13000, paid_amount: 40 }, ['USD', 13000, 100, 60, 780_000]],
    ['an old row with pounds only, no currency nor rate', { amount_syp: 5000, paid_amount: 0 }, ['SYP', 1, 5000, 5000, 5000]],
    ['a rate stored as 0', { amount: 10, currency: 'USD', exchange_rate: 0, paid_amount: 2.5 }, ['USD', 1, 10, 7.5, 8]],
    ['a remainder of half a pound rounds up', { amount: 1.5, currency: 'USD', exchange_rate: 3, paid_amount: 0 }, ['USD', 3, 1.5, 1.5, 5]],
  ])('%s', (_, record, [currency, rate, full, unpaid, unpaidSyp]) => {
    expect([recordCurrency(record), recordRate(record), recordAmount(record), unpaidAmount(record), unpaidAmountSyp(record)])
      .toEqual([currency, rate, full, unpaid, unpaidSyp]);
  });
});

describe('paymentExchangeDiff', () => {
  it.each<['debt' | 'payable', number, number, number, number]>([
    // A debt collected at a higher rate brings more pounds: a gain.
    ['debt', 40, 14000, 13000, 40_000],
    ['debt', 10, 140, 130, 100],
    ['debt', 10, 120, 130, -100],
    // A payable paid at a lower rate costs fewer pounds: a gain too.
    ['payable', 100, 13500, 14000, 50_000],
    ['payable', 10, 140, 130, -100],
    // A loss of exactly half a pound rounds towards zero.
    ['debt', 0.5, 125, 130, -2],
    ['payable', 0.5, 135, 130, -2],
    ['debt', 5, 130, 130, 0],
  ])('%s of %d paid at %d against %d gains %d', (kind, amount, paidAt, recordedAt, gain) => {
    expect(paymentExchangeDiff(kind, amount, paidAt, recordedAt)).toBe(gain);
  });
});

describe('listing records', () => {
  const records: Row[] = [
    { id: 'a', date: '2024-03-01', status: 'open', amount: 100, paid_amount: 0, exchange_rate: 1 },
    { id: 'b', date: '2024-03-05', status: 'paid', amount: 50, paid_amount: 50, exchange_rate: 1 },
    { id: 'c', date: '2024-03-05', status: 'open', amount: 10, paid_amount: 4, currency: 'USD', exchange_rate: 100 },
    { id: 'd', date: '2024-03-03', status: 'open', amount: 30, paid_amount: 0, exchange_rate: 1 },
  ];
  it.each<['open' | 'paid' | 'all', string[]]>([
    ['open', ['c', 'd', 'a']],
    ['paid', ['b']],
    // Equal dates keep the store's order.
    ['all', ['b', 'c', 'd', 'a']],
  ])('%s, newest date first', (filter, ids) => {
    expect(recordsOf(records, filter).map((record) => record.id)).toEqual(ids);
  });

  it('totals what is owed on open records only, in pounds', () => {
    expect(openTotals(records)).toEqual({ totalSyp: 100 + 600 + 30, count: 3 });
  });
});

describe('pendingCommission', () => {
  const barbers: Row[] = [{ id: 'b1', name: 'سامر' }];
  const shares = JSON.stringify([{ barber_id: 'b1', amount: 300 }, { barber_id: 'gone', amount: 100 }]);
  it.each<[string, Row, { amount: number; names: string[] } | null]>([
    ['nothing paid holds it all', { amount: 1000, paid_amount: 0, barber_shares: shares }, { amount: 400, names: ['سامر', 'حلاق'] }],
    ['a quarter left holds a quarter', { amount: 1000, paid_amount: 750, barber_shares: shares }, { amount: 100, names: ['سامر', 'حلاق'] }],
    ['paid in full holds nothing', { amount: 1000, paid_amount: 1000, barber_shares: shares }, null],
    ['without shares', { amount: 1000, paid_amount: 0 }, null],
    ['a zero amount', { amount: 0, paid_amount: 0, barber_shares: shares }, null],
  ])('%s', (_, debt, expected) => {
    expect(pendingCommission(debt, barbers)).toEqual(expected);
  });
});
