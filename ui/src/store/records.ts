/*
 * The rows the store normalises as it reads them: the booleans of users,
 * barbers and customers as booleans, and a user's granted pages as a list.
 */
import type { Row } from '../storage/storageAdapter.ts';

/** A users row with `is_active` as a boolean and `allowed_pages` as a list when it holds one. */
export interface UserRecord extends Row {
  is_active: boolean;
  allowed_pages?: unknown[];
}

export interface BarberRecord extends Row {
  is_active: boolean;
  work_days: unknown[];
  pay_model: string;
  fixed_wage: number;
  week_start_day: number;
  annual_leave_days: number;
}

export interface CustomerRecord extends Row {
  is_vip: boolean;
  is_archived: boolean;
}
