import { describe, expect, it } from 'vitest';
import { actionLabel, actionStyle, entityLabel, entityTypesOf, formatDateTime, purgeCount } from './activityLabels.ts';

describe('activity log reading', () => {
  it('labels known codes and shows unknown ones raw on a slate badge', () => {
    expect([actionLabel('close_day'), actionLabel('wipe'), actionLabel('constructor')]).toEqual(['إغلاق يومي', 'wipe', 'constructor']);
    expect([actionStyle('delete'), actionStyle('wipe')]).toEqual(['bg-red-100 text-red-800', 'bg-slate-100 text-slate-700']);
    expect([entityLabel('user'), entityLabel('cash_transaction')]).toEqual(['مستخدم', 'cash_transaction']);
  });

  it('offers each record kind once, in order of first appearance', () => {
    const log = [{ entity_type: 'system' }, { entity_type: 'payable' }, { entity_type: 'system' }, { entity_type: 'user' }];
    expect(entityTypesOf(log)).toEqual(['system', 'payable', 'user']);
  });

  it('counts the entries older than the period, compared as text', () => {
    const now = Date.parse('2026-12-16T12:00:00.000Z');
    const log = [
      { created_at: '2026-12-15T00:00:00.000Z' },
      { created_at: '2026-12-09T11:59:59.999Z' },
      { created_at: '2026-12-09T12:00:00.000Z' },
      { created_at: '2026-01-01T00:00:00.000Z' },
      { created_at: null },
    ];
    expect([purgeCount(log, 7, now), purgeCount(log, 30, now), purgeCount(log, 90, now)]).toEqual([2, 1, 1]);
  });

  it('formats a date and time locally and leaves a non-date alone', () => {
    const local = new Date(2026, 2, 5, 7, 4).toISOString();
    expect(formatDateTime(local)).toBe('05/03/2026 07:04');
    expect(formatDateTime('أمس')).toBe('أمس');
  });
});
