/*
 * The activity log read from the host for the page that shows it, newest
 * first: the first entries of one kind (or of all), how many there are, and
 * the kinds in the order of their newest entries, as one sorted list would
 * give them (entries of one moment in stored order). None of it is held in
 * the store.
 */
import type { QueryTerm, Row } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import { closingStaleActions } from '../cash/closing.ts';
import { purgeCutoff } from './activity.ts';
import { textOf } from './rowReaders.ts';
import { chunksOf, findIn } from './staffReads.ts';
import type { ActivityReads } from './sliceTypes.ts';

export const shownActivityEntries = 200;

const newestFirst = [{ column: 'created_at', descending: true }] as const;

interface Newest {
  readonly kind: string;
  readonly createdAt: string;
}

/** Kinds by their newest entry; kinds whose newest entries share a moment in the order `sameMoment` stores them. */
export function kindsByNewest(newest: readonly Newest[], sameMoment: (createdAt: string) => readonly Row[]): string[] {
  const sorted = [...newest].sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
  const kinds: string[] = [];
  for (let start = 0; start < sorted.length; ) {
    let end = start + 1;
    while (end < sorted.length && sorted[end]?.createdAt === sorted[start]?.createdAt) end += 1;
    const tied = new Set(sorted.slice(start, end).map((entry) => entry.kind));
    if (tied.size === 1) kinds.push(...tied);
    else for (const row of sameMoment(sorted[start]?.createdAt ?? '')) {
      const kind = textOf(row.entity_type);
      if (tied.delete(kind)) kinds.push(kind);
    }
    start = end;
  }
  return kinds;
}

export function createActivityReads({ get }: StoreContext): ActivityReads {
  const find = (where: QueryTerm[], limit?: number) =>
    get().adapter.findRows('activity_log', { where, order: newestFirst, ...(limit === undefined ? {} : { limit }) });
  const count = async (where: QueryTerm[]): Promise<number> =>
    (await get().adapter.sumRows('activity_log', { where }))[0]?.count ?? 0;

  return {
    async readActivityLog(kind) {
      const { adapter } = get();
      const groups = await adapter.sumRows('activity_log', { group_by: ['entity_type'] });
      const newest = await Promise.all(
        groups.map(async ({ group }) => {
          // The column is text and never empty of a value.
          const kind = textOf(group.entity_type);
          const [entry] = await find([{ column: 'entity_type', op: '=', value: kind }], 1);
          return { kind, createdAt: textOf(entry?.created_at) };
        }),
      );
      const ties = new Map<string, Row[]>();
      for (const { createdAt } of newest) {
        if (newest.filter((entry) => entry.createdAt === createdAt).length > 1 && !ties.has(createdAt)) {
          ties.set(createdAt, await adapter.findRows('activity_log', { where: [{ column: 'created_at', op: '=', value: createdAt }] }));
        }
      }
      const kinds = kindsByNewest(newest, (createdAt) => ties.get(createdAt) ?? []);
      const shown = kinds.includes(kind) ? kind : '';
      const where: QueryTerm[] = shown === '' ? [] : [{ column: 'entity_type', op: '=', value: shown }];
      const entries = await find(where, shownActivityEntries);
      const total = groups.reduce((sum, { group, count: n }) => (shown === '' || textOf(group.entity_type) === shown ? sum + n : sum), 0);
      return { kinds, kind: shown, count: total, entries };
    },

    async readPurgePreview(days, now) {
      const [old, total] = await Promise.all([count([{ column: 'created_at', op: '<', value: purgeCutoff(days, now) }]), count([])]);
      return { old, total };
    },

    readVisitCorrectionsSince: (since, appointmentIds) =>
      findIn(get().adapter, 'activity_log', 'entity_id', chunksOf(appointmentIds), [
        { column: 'action', op: 'in', value: [...closingStaleActions] },
        { column: 'created_at', op: '>', value: since },
      ]),
  };
}
