/*
 * Staff records: attendance days, rewards and penalties, leaves. A day's
 * attendance is saved whole: the day's rows are replaced, never merged. A pay
 * adjustment that carries a source reference (a barber's share of a
 * collected debt) belongs to that source and is left alone here. Attendance
 * and adjustments are not held in the store: the pages that show them read
 * them again once written. Leaves are held, and read again alone.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { deleteSteps, insertStep } from './writeSteps.ts';
import type { StaffActions } from './sliceTypes.ts';

const adjustmentFields = ['barber_id', 'kind', 'amount', 'reason', 'date'] as const;

const filled = (value: string | null | undefined): string | undefined => (value ? value : undefined);

export function createStaffActions({ get }: StoreContext): StaffActions {
  const authored = (fields: Row): Row => ({
    ...fields,
    id: newId(),
    created_by: get().currentUser?.id,
    created_at: nowIso(),
  });

  /** Runs the write unless the stored adjustment belongs to a source record. */
  const onOwnAdjustment = async (id: string, write: () => Promise<void>): Promise<void> => {
    const stored = await get().adapter.getById('pay_adjustments', id);
    if (typeof stored === 'object' && stored !== null && stored.ref_type) return;
    await write();
  };

  return {
    async saveAttendanceDay(date, entries) {
      await get().commitSteps([
        ...deleteSteps('attendance', await get().readAttendanceDay(date)),
        ...entries.map((entry) =>
          insertStep(
            'attendance',
            authored({
              barber_id: entry.barber_id,
              date,
              status: entry.status,
              check_in: filled(entry.check_in),
              check_out: filled(entry.check_out),
              notes: filled(entry.notes),
            }),
          ),
        ),
        activityStep(get, 'update', 'attendance', date, activityDetails.attendanceDay(date)),
      ]);
    },

    async addAdjustment(fields) {
      await get().adapter.insert('pay_adjustments', authored(fields));
    },

    updateAdjustment: (id, changes) =>
      onOwnAdjustment(id, () => {
        const written: Row = {};
        for (const key of adjustmentFields) if (changes[key] !== undefined) written[key] = changes[key];
        return get().adapter.update('pay_adjustments', id, written);
      }),

    deleteAdjustment: (id) => onOwnAdjustment(id, () => get().adapter.delete('pay_adjustments', id)),

    async addLeave(fields) {
      await get().adapter.insert('leaves', authored(fields));
      await get().refreshLeaves();
    },

    async deleteLeave(id) {
      await get().adapter.delete('leaves', id);
      await get().refreshLeaves();
    },
  };
}
