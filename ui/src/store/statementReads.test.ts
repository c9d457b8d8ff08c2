/*
 * The financial statements from the storage against the rules over every
 * row: on random debts and payables (pounds, dollars and euros at
 * fractional rates, a currency left empty, rates of 0 or none, no amount
 * but the pounds, paid in part, in full or beyond, open and paid, debts of a
 * customer no longer stored, rows edited and deleted) and random expenses
 * (fractional pounds, no category or a gone one), in the real host and in
 * the browser storage alike, every total, grouping and window of rows is
 * exactly what the pure rules give over the whole collections.
 */
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import type { PeriodRange } from '../reports/periods.ts';
import { expenseGroups, expenseGroupsOfTotals } from '../reports/reportFigures.ts';
import { balanceTotals, newestFirst, partyBalances } from '../reports/statementFigures.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { foreignOpenBalances } from '../shell/foreignOpenBalances.ts';
import { IndexedDbAdapter } from '../storage/indexedDbAdapter.ts';
import type { OwedCollection, Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import { createAppStore } from './createAppStore.ts';
import type { CustomerRecord } from './records.ts';
import { nameOf, textOf } from './rowReaders.ts';
import { quietEnvironment, stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

const customerIds = Array.from({ length: 12 }, (_, i) => `c${i}`);
const categories: Row[] = ['rent', 'power', 'tools'].map((id) => ({ id, name: `تصنيف ${id}`, created_at: stamp }));

const dayOf = (random: SeededRandom): string =>
  new Date(Date.UTC(2003, 0, 1) + random.below(20 * 365) * 86_400_000).toISOString().slice(0, 10);

let serial = 0;
const nextId = (prefix: string): string => `${prefix}${String(serial++).padStart(5, '0')}`;

/** A debt's or payable's amounts: some without an amount of their own, rates of every kind, paid short of, up to or beyond it. */
function owedOf(random: SeededRandom): Row {
  const currency = random.pick(['SYP', 'SYP', 'USD', 'EUR', '', undefined]);
  const rate = random.pick([1, 0, 13_000.37, 0.5, 130, undefined]);
  const amount = Math.round(random.next() * 5_000) / 100;
  const paid = random.pick([0, amount, amount / 3, amount + 2.5, Math.round(random.next() * 100) / 8]);
  const row: Row = {
    currency, exchange_rate: rate, amount_syp: random.next() < 0.5 ? Math.round(amount * (rate || 1)) : amount * 1_300.7,
    paid_amount: paid, status: random.pick(['open', 'open', 'paid']), date: dayOf(random), created_at: stamp,
  };
  if (random.next() < 0.8) row.amount = amount;
  return Object.fromEntries(Object.entries(row).filter(([, value]) => value !== undefined));
}

function historyOf(random: SeededRandom): Record<string, Row[]> {
  return {
    customers: customerIds.map((id) => ({ id, name: `زبون ${id}`, created_at: stamp })),
    expense_categories: categories,
    debts: Array.from({ length: 260 }, () => ({
      id: nextId('d'), customer_id: random.next() < 0.1 ? 'gone' : random.pick(customerIds), ...owedOf(random),
    })),
    payables: Array.from({ length: 140 }, () => ({
      id: nextId('p'), party_name: random.pick(['مورد أ', 'مورد ب', 'مالك المحل', 'مورد ج']), ...owedOf(random),
    })),
    expenses: Array.from({ length: 240 }, () => ({
      id: nextId('e'), category_id: random.next() < 0.15 ? random.pick([null, 'gone']) : random.pick(['rent', 'power', 'tools']),
      amount: 10, currency: 'SYP', exchange_rate: 1, method: random.pick(['cash', 'card', 'other']),
      amount_syp: random.next() < 0.6 ? 500 * (1 + random.below(40)) : (Math.round(random.next() * 5_000) / 100) * 13_000.37,
      date: random.next() < 0.1 ? '2010-06-15' : dayOf(random), created_at: stamp,
    })),
  };
}

/** Payments, edits of amounts and dates, and deletions, the same on every storage. */
function changesOf(random: SeededRandom, history: Record<string, Row[]>): ((adapter: StorageAdapter) => Promise<void>)[] {
  const changes: ((adapter: StorageAdapter) => Promise<void>)[] = [];
  for (const collection of ['debts', 'payables', 'expenses']) {
    for (const row of history[collection] ?? []) {
      const roll = random.next();
      const id = String(row.id);
      if (roll < 0.06) changes.push((adapter) => adapter.delete(collection, id));
      else if (roll < 0.14) {
        const edit = collection === 'expenses'
          ? { date: dayOf(random), amount_syp: random.next() * 90_000 }
          : random.pick<Row>([{ paid_amount: random.next() * 40, status: 'paid' }, { date: dayOf(random) }, { exchange_rate: 0 }]);
        changes.push((adapter) => adapter.update(collection, id, edit));
      }
    }
  }
  return changes;
}

const periods: readonly PeriodRange[] = [
  { from: '0000-01-01', to: '9999-12-31' },
  { from: '2010-01-01', to: '2010-12-31' },
  { from: '2012-02-01', to: '2012-02-29' },
  { from: '2015-02-10', to: '2014-02-10' },
];

describe('the financial statements from the storage', () => {
  it.each([41, 42])('give every figure and row the rules give over all rows, on the host and in the browser (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    globalThis.indexedDB = new IDBFactory();
    const adapters: [string, StorageAdapter][] = [['host', host.adapter], ['browser', new IndexedDbAdapter()]];
    const history = historyOf(random);
    for (const [, adapter] of adapters) {
      await adapter.initialize();
      // A restore, so that debts of a customer no longer stored are there as a backup may bring them.
      await adapter.restore(history);
    }

    for (let round = 0; round < 2; round++) {
      if (round > 0) {
        const changes = changesOf(random, history);
        for (const [, adapter] of adapters) for (const change of changes) await change(adapter);
      }
      for (const [name, adapter] of adapters) {
        const customers = await adapter.getAll('customers');
        const store = createAppStore(adapter, quietEnvironment);
        store.setState({ customers: customers as unknown as CustomerRecord[] });
        const reads = store.getState();
        const known = new Set(customers.map((c) => c.id));
        for (const collection of ['debts', 'payables'] as OwedCollection[]) {
          const where = `${name} round ${round} ${collection}`;
          const all = await adapter.getAll(collection);
          expect(await reads.readOwedTotals(collection), where).toEqual({ totals: balanceTotals(all), foreign: foreignOpenBalances(all) });
          const parties = collection === 'debts'
            ? partyBalances(all.filter((d) => known.has(d.customer_id)), (d) => String(d.customer_id), (id) => nameOf(customers, id) ?? '')
            : partyBalances(all, (p) => textOf(p.party_name));
          for (const limit of [3, 50]) {
            expect(await reads.readPartyBalances(collection, limit), `${where} ${limit}`)
              .toEqual({ rows: parties.slice(0, limit), more: parties.length > limit });
          }
          for (const range of periods) {
            const rows = newestFirst(datedIn(all, range));
            expect(await reads.readOwedRecordsIn(collection, range, 20), `${where} ${range.from}`)
              .toEqual({ rows: rows.slice(0, 20), more: rows.length > 20 });
          }
        }
        const expenses = await adapter.getAll('expenses');
        for (const range of periods) {
          const where = `${name} round ${round} expenses ${range.from}`;
          const inPeriod = datedIn(expenses, range);
          const totals = await reads.readExpenseStatement(range, categories);
          expect(totals.all, where).toEqual({ count: inPeriod.length, total: inPeriod.reduce((sum, e) => sum + Number(e.amount_syp), 0) });
          expect(expenseGroupsOfTotals(categories, totals, (g) => g.count > 0), where)
            .toEqual(expenseGroups(categories, inPeriod, (g) => g.count > 0));
          const rows = newestFirst(inPeriod);
          expect(await reads.readExpenseRowsIn(range, 30), where).toEqual({ rows: rows.slice(0, 30), more: rows.length > 30 });
        }
      }
    }
  }, 120_000);
});
