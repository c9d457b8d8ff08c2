import { describe, expect, it } from 'vitest';
import type { AppStore } from './createAppStore.ts';
import { stamp, useRealHost, logOf } from './testHost.ts';

const host = useRealHost();

async function storeWithBarber(): Promise<{ store: AppStore; barberId: string }> {
  const store = host.store();
  await store.getState().init();
  await store.getState().addBarber({ name: 'أبو سامي' });
  return { store, barberId: String(store.getState().barbers[0]?.id) };
}

describe('attendance', () => {
  it('replaces the day on a second save and leaves other days alone', async () => {
    const { store, barberId } = await storeWithBarber();
    await store.getState().saveAttendanceDay('2024-03-02', [{ barber_id: barberId, status: 'present' }]);
    await store.getState().saveAttendanceDay('2024-03-01', [{ barber_id: barberId, status: 'present', check_in: '09:00' }]);
    await store
      .getState()
      .saveAttendanceDay('2024-03-01', [{ barber_id: barberId, status: 'late', check_in: '10:15', check_out: '', notes: 'زحمة' }]);
    const rows = await host.adapter.getAll('attendance');
    expect(rows.map((row) => [row.date, row.status, row.check_in, row.check_out, row.notes])).toEqual([
      ['2024-03-02', 'present', null, null, null],
      ['2024-03-01', 'late', '10:15', null, 'زحمة'],
    ]);
    expect((await logOf(store))[0]).toMatchObject({
      action: 'update',
      entity_type: 'attendance',
      entity_id: '2024-03-01',
      details: 'تسجيل دوام 2024-03-01',
    });
  });
});

describe('pay adjustments', () => {
  const adjustment = (id: string, barberId: string, refType: string | null) => ({
    id,
    barber_id: barberId,
    kind: 'reward',
    amount: 5000,
    reason: 'مبيعات',
    date: '2024-03-01',
    ref_type: refType,
    ref_id: refType === null ? null : 'debt-1',
    created_by: null,
    created_at: stamp,
  });

  it.each<[string, 'update' | 'delete', string | null, boolean]>([
    ['edits a plain adjustment', 'update', null, true],
    ['leaves an adjustment from a debt share unedited', 'update', 'debt', false],
    ['deletes a plain adjustment', 'delete', null, true],
    ['keeps an adjustment from a debt share', 'delete', 'debt', false],
  ])('%s', async (_, change, refType, changes) => {
    const { store, barberId } = await storeWithBarber();
    const stored = adjustment('adj-1', barberId, refType);
    await host.adapter.insert('pay_adjustments', stored);
    if (change === 'update') await store.getState().updateAdjustment('adj-1', { amount: 7000, ref_type: null, note: 'x' });
    else await store.getState().deleteAdjustment('adj-1');
    const after = await host.adapter.getById('pay_adjustments', 'adj-1');
    const expected = !changes ? stored : change === 'update' ? { ...stored, amount: 7000 } : null;
    expect(after).toEqual(expected);
  });

  it('stamps who added an adjustment or a leave', async () => {
    const { store, barberId } = await storeWithBarber();
    await store.getState().login('1234');
    const userId = store.getState().currentUser?.id;
    await store.getState().addAdjustment({ barber_id: barberId, kind: 'penalty', amount: 2000, date: '2024-03-01' });
    await store.getState().addLeave({ barber_id: barberId, kind: 'paid', from_date: '2024-03-04', to_date: '2024-03-05', days: 2 });
    expect((await host.adapter.getAll('pay_adjustments'))).toEqual([expect.objectContaining({ kind: 'penalty', created_by: userId })]);
    expect(store.getState().leaves).toEqual([expect.objectContaining({ days: 2, created_by: userId })]);
    await store.getState().deleteLeave(String(store.getState().leaves[0]?.id));
    expect(store.getState().leaves).toEqual([]);
  });
});
