/*
 * Closing and reopening the selected day over the real host: the day's
 * figures, the expectation that a second closing measures against, and the
 * one surplus or shortfall row a day keeps.
 */
import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import { addDays } from './dates.ts';
import { activityOf, ahmad, moneyStore, samer } from './moneyFixture.ts';
import { stamp, useRealHost } from './testHost.ts';

const host = useRealHost();

/** A day with two paid visits, a cancelled one, an expense and a drawer that held 101,000 the day before. */
async function busyDay(store: AppStore): Promise<string> {
  const { adapter } = host;
  const day = store.getState().selectedDate;
  const before = addDays(day, -1);
  const cash = (id: string, type: string, direction: string, amount: number, date: string, extra: Row = {}): Row => ({
    id, type, direction, amount, amount_syp: amount, date, created_at: stamp, ...extra,
  });
  await adapter.insert('services', { id: 'svc', name: 'قص', price: 15_000, created_at: stamp });
  const visit = (id: string, status: string, extra: Row): Row => ({
    id, customer_id: ahmad.id, barber_id: samer.id, date: day, start_time: '10:00', duration_minutes: 30, status, created_at: stamp, ...extra,
  });
  await adapter.insert('appointments', visit('a1', 'completed', { final_amount: 30_000, paid_amount_syp: 30_000 }));
  await adapter.insert('appointments', visit('a2', 'completed', { final_amount: 15_000 }));
  await adapter.insert('appointments', visit('a3', 'cancelled', { final_amount: 15_000 }));
  const payment = (id: string, appointment: string, amount: number, method: string): Row => ({
    id, appointment_id: appointment, amount, amount_syp: amount, method, created_at: stamp,
  });
  await adapter.insert('payments', payment('p1', 'a1', 20_000, 'cash'));
  await adapter.insert('payments', payment('p2', 'a1', 10_000, 'card'));
  await adapter.insert('payments', payment('p3', 'a2', 15_000, 'cash'));
  const service = (id: string, appointment: string, commission: number): Row => ({
    id, appointment_id: appointment, service_id: 'svc', price_at_time: 15_000, commission_rate: 40, commission_amount: commission, created_at: stamp,
  });
  await adapter.insert('appointment_services', service('s1', 'a1', 12_000));
  await adapter.insert('appointment_services', service('s2', 'a2', 6_000));
  await adapter.insert('cash_transactions', cash('open', 'opening_cash', 'in', 100_000, before));
  await adapter.insert('cash_transactions', cash('short', 'other_in', 'in', 1_000, before, { ref_type: 'closing', ref_id: 'earlier' }));
  await adapter.insert('cash_transactions', cash('rev', 'service_revenue', 'in', 35_000, day, { ref_type: 'appointment', ref_id: 'a1' }));
  await store.getState().refreshAll();
  await store.getState().addExpense({ amount: 5_000, currency: 'SYP', exchange_rate: 1, date: day, method: 'cash' });
  return day;
}

const closingRows = async (day: string): Promise<[unknown, unknown][]> =>
  (await host.adapter.getAll('cash_transactions'))
    .filter((row) => row.ref_type === 'closing' && row.date === day)
    .map((row) => [row.type, row.amount_syp]);

describe('closeDay and reopenDay', () => {
  it('closes with the day figures, replaces the closing when closed again, and reopens', async () => {
    const store = await moneyStore(host);
    const day = await busyDay(store);
    const expected = 100_000 + 1_000 + 35_000 - 5_000;

    const counts: [number, [unknown, unknown][]][] = [
      [expected + 500, [['other_in', 500]]],
      [expected - 1_000, [['other_out', 1_000]]],
      [expected, []],
      [0, [['other_out', expected]]],
    ];
    for (const [counted, adjustment] of counts) {
      await store.getState().closeDay({ cash_actual: counted, notes: 'جرد' });
      const closings = await host.adapter.getAll('daily_closings');
      expect(closings).toEqual([
        expect.objectContaining({
          date: day,
          total_revenue: 45_000,
          total_cash: 35_000,
          total_other: 10_000,
          total_expenses: 5_000,
          appointments_count: 3,
          completed_count: 2,
          cancelled_count: 1,
          barber_dues: 18_000,
          cash_expected: expected,
          cash_actual: counted,
          difference: counted - expected,
          closed_by: 'u-owner',
          notes: 'جرد',
        }),
      ]);
      expect(await closingRows(day)).toEqual(adjustment);
    }

    await store.getState().reopenDay(day);
    expect(store.getState().dailyClosings).toEqual([]);
    expect(await closingRows(day)).toEqual([]);
    expect((await host.adapter.getAll('cash_transactions')).map((row) => row.id)).toEqual(expect.arrayContaining(['open', 'rev', 'short']));
    expect((await activityOf(host)).map((entry) => entry[2])).toEqual([day, day, day, day, `إعادة فتح يوم ${day}`]);
  });
});
