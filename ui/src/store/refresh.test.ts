import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { normaliseBarber, normaliseUser } from './refresh.ts';

// The host always sends every column; the browser storage sends only what was written.
describe('normalising rows with fields absent', () => {
  it.each<[string, Row, Row]>([
    [
      'a barber with nothing but a name',
      { id: 'b', name: 'س' },
      { work_days: [], is_active: false, pay_model: 'commission', fixed_wage: 0, week_start_day: 6, annual_leave_days: 14 },
    ],
    [
      'a barber with nulls and a stored zero',
      { id: 'b', work_days: null, is_active: true, pay_model: null, fixed_wage: null, week_start_day: 0, annual_leave_days: null },
      { work_days: [], is_active: true, pay_model: 'commission', fixed_wage: 0, week_start_day: 0, annual_leave_days: 14 },
    ],
    [
      'a barber as the browser storage keeps it',
      { id: 'b', work_days: ['mon'], is_active: 1, pay_model: 'fixed', fixed_wage: 900, annual_leave_days: 0 },
      { work_days: ['mon'], is_active: true, pay_model: 'fixed', fixed_wage: 900, week_start_day: 6, annual_leave_days: 0 },
    ],
  ])('%s', (_, row, expected) => {
    expect(normaliseBarber(row)).toEqual({ ...row, ...expected });
  });

  it.each<[string, unknown, unknown[] | undefined]>([
    ['a stored list', ['hr'], ['hr']],
    ['list text', '["hr"]', ['hr']],
    ['null', null, undefined],
    ['a number', 3, undefined],
  ])('a user whose allowed_pages is %s', (_, stored, pages) => {
    const user = normaliseUser({ id: 'u', allowed_pages: stored, is_active: 'yes' });
    expect(user.is_active).toBe(false);
    expect('allowed_pages' in user).toBe(pages !== undefined);
    expect(user.allowed_pages).toEqual(pages);
  });
});
