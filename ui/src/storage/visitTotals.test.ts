/*
 * The browser's sum_visits against the host's on the same rows: random
 * queries over random visits and lines (pounds with fractions, cells that
 * are no number, lines written again after later ones) answer alike to the
 * last bit, and a name outside the query's tables is refused alike.
 */
import { describe, expect, it } from 'vitest';
import { stamp, useRealHost } from '../store/testHost.ts';
import { seededRandom, type SeededRandom } from '../testing/seededRandom.ts';
import type { QueryTerm, VisitSumGroup, VisitSumQuery } from './storageAdapter.ts';
import { sumVisitsInRows } from './visitTotals.ts';

const host = useRealHost();

const amountOf = (random: SeededRandom): number | null =>
  random.pick([null, 0.1, 0.2, 2.675, 1e16, -1e16, 2_500, 13_000.37 * random.below(9)]);

async function write(random: SeededRandom): Promise<void> {
  const { adapter } = host;
  await adapter.initialize();
  await adapter.insert('services', { id: 's1', name: 'قص', price: 1, created_at: stamp });
  await adapter.insert('customers', { id: 'c1', name: 'ليلى', created_at: stamp });
  await adapter.bulkInsert('barbers', ['b1', 'b2'].map((id) => ({ id, name: id, created_at: stamp })));
  const visits = Array.from({ length: 120 }, (_, i) => ({
    id: `a${i}`, customer_id: random.pick(['walk_in', 'c1']), date: `202${random.below(3)}-0${1 + random.below(9)}-1${random.below(9)}`,
    start_time: '10:00', duration_minutes: 30, status: random.pick(['completed', 'booked', 'cancelled']),
    final_amount: amountOf(random) ?? 0, paid_amount_syp: amountOf(random), created_at: stamp,
    barber_id: random.pick(['b1', 'b2']), actual_barber_id: random.pick([null, 'b1', 'b2']),
  }));
  const lines = Array.from({ length: 300 }, (_, i) => ({
    id: `l${i}`, appointment_id: `a${random.below(120)}`, service_id: 's1', barber_id: random.pick([null, 'b1', 'b2']),
    price_at_time: amountOf(random) ?? 1, commission_rate: 40, commission_amount: amountOf(random) ?? 0, created_at: stamp,
  }));
  await adapter.bulkInsert('appointments', visits);
  await adapter.bulkInsert('appointment_services', lines);
  for (const line of lines.filter(() => random.next() < 0.1)) {
    await adapter.delete('appointment_services', line.id);
    await adapter.insert('appointment_services', line);
  }
}

function randomQuery(random: SeededRandom): VisitSumQuery {
  const of = random.pick(['visits', 'lines'] as const);
  const visitNames = ['visit.customer_id', 'visit.status', 'visit.date'];
  const names = of === 'lines' ? [...visitNames, 'line.barber_id'] : visitNames;
  const terms: QueryTerm[] = [
    { column: 'visit.date', op: '>=', value: `202${random.below(3)}-05-01` },
    { column: 'visit.status', op: 'in', value: ['completed', random.pick(['booked', 'cancelled'])] },
  ];
  if (of === 'lines') terms.push({ column: 'line.barber_id', op: 'not_null' });
  const where = terms.filter(() => random.next() < 0.6);
  const numbers = of === 'lines' ? ['line.price_at_time', 'line.commission_amount', 'visit.final_amount'] : ['visit.final_amount'];
  return {
    of,
    where,
    // Who did the work: the barber who took over, else the one booked.
    group_by: [...names.filter(() => random.next() < 0.4), ...(random.next() < 0.3 ? [['visit.actual_barber_id', 'visit.barber_id']] : [])],
    sums: [['visit.paid_amount_syp', 'visit.final_amount'], ...numbers.filter(() => random.next() < 0.6)],
    distinct: names.filter(() => random.next() < 0.3),
  };
}

/** The groups in one order: they come in none. */
const groupKey = ({ group }: VisitSumGroup): string => JSON.stringify(Object.entries(group).sort());
const byGroup = (groups: readonly VisitSumGroup[]): VisitSumGroup[] =>
  [...groups].sort((a, b) => (groupKey(a) < groupKey(b) ? -1 : groupKey(a) > groupKey(b) ? 1 : 0));

describe('sum_visits in the browser', () => {
  it.each([1, 2, 3])('answers what the host answers over the same rows (seed %i)', async (seed) => {
    const random = seededRandom(seed);
    await write(random);
    const { adapter } = host;
    const [visits, lines] = await Promise.all([adapter.getAll('appointments'), adapter.getAll('appointment_services')]);
    for (let k = 0; k < 25; k++) {
      const query = randomQuery(random);
      expect(byGroup(sumVisitsInRows(visits, lines, query)), JSON.stringify(query)).toEqual(byGroup(await adapter.sumVisits(query)));
    }
  }, 60_000);

  it('refuses a name outside the query\'s tables as the host does', async () => {
    const { adapter } = host;
    await adapter.initialize();
    const queries: VisitSumQuery[] = [
      { of: 'visits', group_by: ['line.barber_id'] },
      { of: 'lines', sums: ['price_at_time'] },
      { of: 'lines', where: [{ column: 'payment.amount', op: '=', value: 1 }] },
      { of: 'visits', distinct: ['visit.date'], where: [{ column: 'line.barber_id', op: 'is_null' }] },
      { of: 'days' as 'visits' },
    ];
    for (const query of queries) {
      const refusal = await adapter.sumVisits(query).then(() => 'answered', (error: unknown) => String(error));
      expect(() => sumVisitsInRows([], [], query)).toThrow(refusal);
    }
  });
});
