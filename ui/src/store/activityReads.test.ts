import { describe, expect, it } from 'vitest';
import { useRealHost } from './testHost.ts';

const host = useRealHost();

const entry = (id: string, entityType: string, createdAt: string) => ({ id, action: 'update', entity_type: entityType, created_at: createdAt });

describe('the activity log read from the host', () => {
  it('offers each record kind once, in order of its newest entry; kinds of one moment in stored order', async () => {
    await host.adapter.initialize();
    await host.adapter.bulkInsert('activity_log', [
      entry('e1', 'user', '2026-12-01T00:00:00.000Z'),
      entry('e2', 'system', '2026-12-02T00:00:00.000Z'),
      entry('e3', 'payable', '2026-12-03T00:00:00.000Z'),
      entry('e4', 'system', '2026-12-04T00:00:00.000Z'),
      // Two kinds whose newest entries share a moment, the later one stored first.
      entry('e5', 'debt', '2026-11-01T00:00:00.000Z'),
      entry('e6', 'advance', '2026-11-01T00:00:00.000Z'),
    ]);
    const store = host.store();
    const all = await store.getState().readActivityLog('');
    expect(all.kinds).toEqual(['system', 'payable', 'user', 'debt', 'advance']);
    expect([all.kind, all.count, all.entries.map((row) => row.id)]).toEqual(['', 6, ['e4', 'e3', 'e2', 'e1', 'e5', 'e6']]);
    const system = await store.getState().readActivityLog('system');
    expect([system.kind, system.count, system.entries.map((row) => row.id)]).toEqual(['system', 2, ['e4', 'e2']]);
    // A kind no longer present filters nothing.
    expect((await store.getState().readActivityLog('customer')).kind).toBe('');
  });

  it('reads only the newest 200 entries, and counts all of them', async () => {
    await host.adapter.initialize();
    const moment = (i: number) => new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
    await host.adapter.bulkInsert('activity_log', Array.from({ length: 230 }, (_, i) => entry(`e${i}`, 'user', moment(i))));
    const log = await host.store().getState().readActivityLog('user');
    expect([log.count, log.entries.length, log.entries[0]?.id, log.entries[199]?.id]).toEqual([230, 200, 'e229', 'e30']);
  });

  it('counts the entries older than the period, compared as text', async () => {
    await host.adapter.initialize();
    await host.adapter.bulkInsert('activity_log', [
      entry('a', 'user', '2026-12-15T00:00:00.000Z'),
      entry('b', 'user', '2026-12-09T11:59:59.999Z'),
      entry('c', 'user', '2026-12-09T12:00:00.000Z'),
      entry('d', 'user', '2026-01-01T00:00:00.000Z'),
    ]);
    const now = Date.parse('2026-12-16T12:00:00.000Z');
    const { readPurgePreview } = host.store().getState();
    const previews = await Promise.all([7, 30, 90].map((days) => readPurgePreview(days, now)));
    expect(previews.map(({ old }) => old)).toEqual([2, 1, 1]);
    expect(previews.map(({ total }) => total)).toEqual([4, 4, 4]);
  });

  it('finds the corrections of the given visits logged after a moment', async () => {
    await host.adapter.initialize();
    const at = (minute: number) => `2026-12-16T10:${String(minute).padStart(2, '0')}:00.000Z`;
    await host.adapter.bulkInsert('activity_log', [
      { id: 'l1', action: 'correct', entity_type: 'appointment', entity_id: 'a1', created_at: at(5) },
      { id: 'l2', action: 'undo_complete', entity_type: 'appointment', entity_id: 'a2', created_at: at(6) },
      { id: 'l3', action: 'correct', entity_type: 'appointment', entity_id: 'a1', created_at: at(1) },
      { id: 'l4', action: 'update', entity_type: 'appointment', entity_id: 'a1', created_at: at(7) },
      { id: 'l5', action: 'correct', entity_type: 'appointment', entity_id: 'a9', created_at: at(8) },
    ]);
    const { readVisitCorrectionsSince } = host.store().getState();
    expect((await readVisitCorrectionsSince(at(2), ['a1', 'a2'])).map((row) => row.id).sort()).toEqual(['l1', 'l2']);
    expect(await readVisitCorrectionsSince(at(2), [])).toEqual([]);
  });
});
