/*
 * Test support for the pay rule's property tests: one barber under each
 * pay model, with the wage, work days and week start that the rule reads.
 */
import type { Row } from '../storage/storageAdapter.ts';

export const payModelBarbers: readonly Row[] = [
  { id: 'b1', name: 'سامر', pay_model: 'commission', fixed_wage: 0, work_days: '[0,1,2,3,4,5,6]' },
  { id: 'b2', name: 'رامي', pay_model: 'weekly', fixed_wage: 70_000, work_days: '[1,2,3,4,5,6]', week_start_day: 6 },
  { id: 'b3', name: 'خالد', pay_model: 'daily', fixed_wage: 9_000, work_days: '[]' },
  { id: 'b4', name: 'وسيم', pay_model: 'monthly', fixed_wage: 300_000, work_days: '[1,2,3,4,5]' },
];
