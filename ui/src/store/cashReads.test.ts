import { describe, expect, it } from 'vitest';
import { cashBoxTotals, cashRowsOfType, manualCashTypes, type CashFilter } from '../cash/cashBox.ts';
import { dayFigures, isClosingStale, type LedgerRow } from '../cash/closing.ts';
import { categoryUses, expensesOfDay } from '../cash/expenses.ts';
import { cashBalanceUpTo, cashDayOf, expectedCashOf } from '../cash/ledger.ts';
import { distributionLines } from '../cash/profitDistribution.ts';
import { datedIn } from '../reports/visitFigures.ts';
import { paidToBarberIn } from '../staff/statementPeriod.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import {
  readCashBoxRows,
  readCashBoxTotals,
  readCashDay,
  readCashOfTypeIn,
  readCashRecordedAfter,
  readDistributionsFor,
  readExpenseCategoryUses,
  readExpensesIn,
  readExpensesOfDay,
} from './cashReads.ts';
import { amountInSyp } from './money.ts';
import { useRealHost } from './testHost.ts';
import { cashTypeDirections, cashTypes } from './vocabulary.ts';

const host = useRealHost();

/** Days from late 2022 to early 2025, so that histories cross years. */
function day(random: SeededRandom): string {
  return new Date(Date.UTC(2022, 11, 20) + random.below(760) * 86_400_000).toISOString().slice(0, 10);
}

const moment = (random: SeededRandom, date: string): string =>
  `${date}T${String(8 + random.below(12)).padStart(2, '0')}:${random.pick(['00', '30'])}:00.000Z`;

const periods = [
  ['2023-01-01', '2023-01-31'],
  ['2024-03-01', '2024-03-31'],
];

/** A row as the store writes it: pounds worked out from the currency, whole. */
function cashRow(random: SeededRandom, n: number): Row {
  const type = random.pick(cashTypes);
  const dollars = random.next() < 0.3;
  const amount = dollars ? Math.round(random.next() * 10_000) / 100 : 500 * random.below(200);
  const rate = dollars ? random.pick([12_500, 13_000, 13_650]) : 1;
  const date = day(random);
  const [from, to] = random.pick(periods);
  return {
    id: `t${n}`,
    type,
    direction: cashTypeDirections[type],
    amount,
    currency: dollars ? 'USD' : 'SYP',
    exchange_rate: rate,
    amount_syp: amountInSyp(amount, dollars ? 'USD' : 'SYP', rate),
    party_name: random.pick([null, 'سامر', 'مورد المواد']),
    ref_type: random.pick([null, 'closing', 'expense', 'barber', 'partner', 'appointment']),
    ref_id: random.pick(['b1', 'b2', 'p1', 'p2', `r${n}`]),
    ...(type === 'partner_distribution' ? { period_from: from, period_to: to } : {}),
    date,
    created_at: moment(random, date),
  };
}

function expenseRow(random: SeededRandom, n: number): Row {
  const dollars = random.next() < 0.3;
  const amount = dollars ? Math.round(random.next() * 500 * 100) / 100 : 1000 * random.below(50);
  const rate = dollars ? 13_000 : 1;
  const date = day(random);
  return {
    id: `e${n}`,
    category_id: random.pick([null, 'k1', 'k2']),
    amount,
    currency: dollars ? 'USD' : 'SYP',
    exchange_rate: rate,
    amount_syp: amountInSyp(amount, dollars ? 'USD' : 'SYP', rate),
    date,
    method: random.pick(['cash', 'card']),
    created_at: moment(random, date),
  };
}

/** The order the cash box has always shown: newest date first, then the latest made, ties as stored. */
function cashBoxOrder(rows: readonly Row[]): Row[] {
  const text = (value: unknown): string => (typeof value === 'string' ? value : '');
  const desc = (a: string, b: string): number => (a < b ? 1 : a > b ? -1 : 0);
  return [...rows].sort((a, b) => desc(text(a.date), text(b.date)) || desc(text(a.created_at), text(b.created_at)));
}

/** Edits, deletes and new rows between the rounds. */
async function churn(random: SeededRandom, collection: string, make: (n: number) => Row, next: () => number): Promise<void> {
  const rows = await host.adapter.getAll(collection);
  for (const row of rows.filter(() => random.next() < 0.1)) {
    const changes = Object.fromEntries(Object.entries(make(next())).filter(([key]) => key !== 'id'));
    await host.adapter.update(collection, String(row.id), random.next() < 0.5 ? changes : { date: changes.date });
  }
  await host.adapter.bulkDelete(
    collection,
    rows.filter(() => random.next() < 0.1).map((row) => String(row.id)),
  );
  await host.adapter.bulkInsert(collection, Array.from({ length: 25 }, () => make(next())));
}

/**
 * A wholesale replacement: most of the rows again, in another order, with a
 * few pounds that are not whole, as an older backup may carry them (added in
 * another order, they give another total).
 */
async function restoreWithFractions(random: SeededRandom, next: () => number): Promise<void> {
  const kept = (await host.adapter.getAll('cash_transactions')).filter(() => random.next() < 0.8).reverse();
  const fractions = [0.1, 0.2, 0.7].map((cents) => ({ ...cashRow(random, next()), amount_syp: 1000 + cents }));
  await host.adapter.restore({
    cash_transactions: [...kept.slice(0, 100), ...fractions, ...kept.slice(100)],
    expenses: await host.adapter.getAll('expenses'),
    expense_categories: await host.adapter.getAll('expense_categories'),
  });
}

describe('the cash box and expenses read from the host', () => {
  it.each([1, 2, 3])('give what the pure functions give over every row (seed %i)', async (seed) => {
    await host.adapter.initialize();
    const random = seededRandom(seed);
    let serial = 0;
    const next = () => serial++;
    await host.adapter.bulkInsert(
      'expense_categories',
      ['k1', 'k2'].map((id, k) => ({ id, name: `تصنيف ${k}`, sort_order: k, created_at: '2022-12-01T00:00:00.000Z' })),
    );
    await host.adapter.bulkInsert('cash_transactions', Array.from({ length: 260 }, () => cashRow(random, next())));
    await host.adapter.bulkInsert('expenses', Array.from({ length: 120 }, () => expenseRow(random, next())));

    for (let round = 0; round < 3; round++) {
      const cash = await host.adapter.getAll('cash_transactions');
      const ledger = cash as unknown as LedgerRow[];
      const expenses = await host.adapter.getAll('expenses');

      expect(await readCashBoxTotals(host.adapter)).toEqual(cashBoxTotals(ledger));
      for (const filter of ['all', ...manualCashTypes.filter(() => random.next() < 0.3)] as CashFilter[]) {
        const limit = random.pick([1, 7, 40, 500]);
        const listed = cashRowsOfType(cashBoxOrder(cash), filter);
        expect(await readCashBoxRows(host.adapter, filter, limit), filter).toEqual({
          rows: listed.slice(0, limit),
          more: listed.length > limit,
        });
      }

      for (let k = 0; k < 8; k++) {
        const date = random.next() < 0.7 ? String(random.pick(cash).date) : day(random);
        const read = await readCashDay(host.adapter, date);
        expect(read).toEqual(cashDayOf(ledger, date));
        expect(expectedCashOf(read, date)).toBe(cashBalanceUpTo(ledger, date));
        expect(dayFigures([], [], read, date)).toEqual(dayFigures([], [], cashDayOf(ledger, date), date));

        const closing = { date, created_at: moment(random, random.next() < 0.5 ? date : day(random)) };
        const after = await readCashRecordedAfter(host.adapter, date, closing.created_at);
        expect(isClosingStale(closing, after, [], new Set())).toBe(isClosingStale(closing, cash, [], new Set()));

        const { rows, totalSyp } = expensesOfDay(expenses, date);
        const limit = random.pick([1, 3, 100]);
        expect(await readExpensesOfDay(host.adapter, date, limit)).toEqual({ rows: rows.slice(0, limit), more: rows.length > limit, totalSyp });
      }

      for (const [from, to] of [...periods, ['2000-01-01', '2030-12-31'], ['2024-12-15', '2025-01-10']] as const) {
        const range = { from, to };
        const payouts = await readCashOfTypeIn(host.adapter, 'barber_payment', range);
        for (const barber of ['b1', 'b2', 'zz']) {
          expect(paidToBarberIn(payouts, barber, from, to)).toBe(paidToBarberIn(cash, barber, from, to));
        }
        const partners = [
          { id: 'p1', share_percent: 60, is_active: 1 },
          { id: 'p2', share_percent: 40, is_active: 1 },
        ];
        expect(distributionLines(partners, await readDistributionsFor(host.adapter, from, to), 10_001, from, to)).toEqual(
          distributionLines(partners, cash, 10_001, from, to),
        );
        expect(await readExpensesIn(host.adapter, range)).toEqual(datedIn(expenses, range));
      }
      for (const category of ['k1', 'k2', 'none']) {
        expect(await readExpenseCategoryUses(host.adapter, category)).toBe(categoryUses(expenses, category));
      }

      await churn(random, 'cash_transactions', (n) => cashRow(random, n), next);
      await churn(random, 'expenses', (n) => expenseRow(random, n), next);
      if (round === 0) await restoreWithFractions(random, next);
    }
  }, 60_000);
});
