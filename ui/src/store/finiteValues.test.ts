import { describe, expect, it } from 'vitest';
import type { StorageAdapter } from '../storage/storageAdapter.ts';
import { nonFiniteAt, nonFiniteText, refusingNonFinite } from './finiteValues.ts';

describe('nonFiniteAt', () => {
  it.each<[unknown, string | null]>([
    [{ amount: 1500, currency: 'SYP', notes: null, paid: true }, null],
    [{ amount: Infinity }, 'amount'],
    [{ amount: 5, amount_syp: -Infinity }, 'amount_syp'],
    [{ duration_minutes: NaN }, 'duration_minutes'],
    [{ barber_shares: [{ barber_id: 'b1', amount: 10 }, { barber_id: 'b2', amount: NaN }] }, 'barber_shares.1.amount'],
    [{ work_days: [1, 2, 3] }, null],
    [{}, null],
  ])('%o gives %s', (row, path) => {
    expect(nonFiniteAt(row)).toBe(path);
  });
});

describe('refusingNonFinite', () => {
  const sent: string[] = [];
  const write = (name: string) => async (): Promise<void> => {
    sent.push(name);
  };
  const adapter = refusingNonFinite({
    insert: write('insert'),
    update: write('update'),
    bulkInsert: write('bulkInsert'),
    delete: write('delete'),
    writeBatch: write('writeBatch'),
  } as unknown as StorageAdapter);

  it.each<[string, (adapter: StorageAdapter) => Promise<void>, string | null]>([
    ['an insert', (a) => a.insert('expenses', { id: 'e1', amount: 1e308 * 10 }), nonFiniteText('expenses', 'amount')],
    ['an update', (a) => a.update('services', 's1', { duration_minutes: NaN }), nonFiniteText('services', 'duration_minutes')],
    ['a bulk insert', (a) => a.bulkInsert('customers', [{ id: 'c1' }, { id: 'c2', total_paid: -Infinity }]), nonFiniteText('customers', 'total_paid')],
    ['a finite insert', (a) => a.insert('expenses', { id: 'e2', amount: 1500 }), null],
    ['a delete', (a) => a.delete('expenses', 'e2'), null],
    [
      'a batch',
      (a) =>
        a.writeBatch([
          { op: 'delete', collection: 'expenses', id: 'e2' },
          { op: 'update', collection: 'debts', id: 'd1', changes: { paid_amount: Infinity } },
        ]),
      nonFiniteText('debts', 'paid_amount'),
    ],
    [
      'a batch moving a counter',
      (a) => a.writeBatch([{ op: 'update', collection: 'customers', id: 'c1', changes: {}, increments: { total_paid: NaN } }]),
      nonFiniteText('customers', 'total_paid'),
    ],
    ['a finite batch', (a) => a.writeBatch([{ op: 'insert', collection: 'expenses', row: { id: 'e3', amount: 10 } }]), null],
  ])('%s', async (_, act, refusal) => {
    sent.length = 0;
    if (refusal === null) {
      await act(adapter);
      expect(sent).toHaveLength(1);
    } else {
      await expect(act(adapter)).rejects.toThrow(refusal);
      expect(sent).toEqual([]);
    }
  });
});

