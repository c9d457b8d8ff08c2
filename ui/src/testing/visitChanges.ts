/*
 * Test support for the property tests over random histories: the changes a
 * round makes to the visits (some edited, some with their lines written
 * again, some deleted with their lines), decided once so that every storage
 * is written alike.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import type { SeededRandom } from './seededRandom.ts';

export type Change = (adapter: StorageAdapter) => Promise<void>;

export function visitChangesOf(
  random: SeededRandom,
  visits: readonly Row[],
  lines: readonly Row[],
  editOf: () => Row,
  linesOf: (random: SeededRandom, visitId: unknown) => Row[],
): Change[] {
  const changes: Change[] = [];
  for (const visit of visits.filter(() => random.next() < 0.08)) {
    const edit = editOf();
    changes.push((adapter) => adapter.update('appointments', String(visit.id), edit));
  }
  for (const visit of visits.filter(() => random.next() < 0.04)) {
    const own = lines.filter((line) => line.appointment_id === visit.id).map((line) => String(line.id));
    const again = linesOf(random, visit.id);
    changes.push(async (adapter) => {
      await adapter.bulkDelete('appointment_services', own);
      await adapter.bulkInsert('appointment_services', again);
    });
  }
  for (const visit of visits.filter(() => random.next() < 0.02)) {
    changes.push(async (adapter) => {
      const own = await adapter.query('appointment_services', { appointment_id: visit.id });
      await adapter.bulkDelete('appointment_services', own.map((line) => String(line.id)));
      await adapter.delete('appointments', String(visit.id));
    });
  }
  return changes;
}
