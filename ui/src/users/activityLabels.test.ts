import { describe, expect, it } from 'vitest';
import { actionLabel, actionStyle, entityLabel, formatDateTime } from './activityLabels.ts';

describe('activity log reading', () => {
  it('labels known codes and shows unknown ones raw on a slate badge', () => {
    expect([actionLabel('close_day'), actionLabel('wipe'), actionLabel('constructor')]).toEqual(['إغلاق يومي', 'wipe', 'constructor']);
    expect([actionStyle('delete'), actionStyle('wipe')]).toEqual(['bg-red-100 text-red-800', 'bg-slate-100 text-slate-700']);
    expect([entityLabel('user'), entityLabel('cash_transaction')]).toEqual(['مستخدم', 'cash_transaction']);
  });

  it('formats a date and time locally and leaves a non-date alone', () => {
    const local = new Date(2026, 2, 5, 7, 4).toISOString();
    expect(formatDateTime(local)).toBe('05/03/2026 07:04');
    expect(formatDateTime('أمس')).toBe('أمس');
  });
});
