import { afterEach, describe, expect, it, vi } from 'vitest';
import { activityDetails } from './activity.ts';
import { useRealHost, logOf } from './testHost.ts';

const host = useRealHost();
const day = 86_400_000;
const now = Date.parse('2024-06-30T12:00:00.000Z');
const ago = (days: number): string => new Date(now - days * day).toISOString();

afterEach(() => {
  vi.useRealTimers();
});

describe('logActivity', () => {
  it('names nobody when nobody is signed in, and leaves out what is not given', async () => {
    await host.adapter.initialize();
    const store = host.store();
    await store.getState().logActivity('backup', 'system');
    const stored = await host.adapter.getAll('activity_log');
    expect(stored).toEqual([
      { id: expect.any(String), action: 'backup', entity_type: 'system', created_at: expect.any(String), user_id: null, user_name: null, entity_id: null, details: null },
    ]);
    expect(await logOf(store)).toEqual(stored);
  });

  it('fails the caller when the entry cannot be written', async () => {
    const store = host.store();
    // Without the schema there is no table to write to.
    await expect(store.getState().logActivity('restore', 'system')).rejects.toMatch(/activity_log/);
  });
});

describe('purgeActivityLog', () => {
  it('deletes what is older than the cutoff and logs one entry for it; nothing older writes nothing', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(now);
    const { adapter } = host;
    await adapter.initialize();
    await adapter.bulkInsert(
      'activity_log',
      [40, 31, 10].map((days) => ({ id: `d${days}`, action: 'login', entity_type: 'user', created_at: ago(days) })),
    );
    const store = host.store();
    await store.getState().refreshAll();

    expect(await store.getState().purgeActivityLog(30)).toBe(2);
    const expectedEntry = { action: 'delete', entity_type: 'system', details: 'تنظيف سجل العمليات: حذف 2 عملية أقدم من 30 يوماً' };
    expect(await logOf(store)).toEqual([expect.objectContaining(expectedEntry), expect.objectContaining({ id: 'd10' })]);
    const stored = await adapter.getAll('activity_log');
    expect(stored.map((row) => row.id)).toEqual(['d10', (await logOf(store))[0]?.id]);

    expect(await store.getState().purgeActivityLog(30)).toBe(0);
    expect(await adapter.getAll('activity_log')).toEqual(stored);
  });
});

describe('activityDetails', () => {
  it.each<[string, string]>([
    [activityDetails.statusChange('ملغى'), 'الحالة: ملغى'],
    [activityDetails.statusChange('ملغى', 'مرض'), 'الحالة: ملغى — السبب: مرض'],
    [activityDetails.appointmentDeleted('خطأ', '2024-03-01', '10:00'), 'السبب: خطأ'],
    [activityDetails.appointmentDeleted(undefined, '2024-03-01', '10:00'), 'حذف موعد 2024-03-01 10:00'],
    [activityDetails.settleAdvance('سامر', 1500), 'تحصيل كامل سلفة سامر: 1500 SYP'],
    [activityDetails.payable('المورد', 20.5, 'USD'), 'المورد — 20.5 USD'],
    [activityDetails.distribution(3, 90000), 'توزيع أرباح على 3 شريك — إجمالي 90000 ل.س'],
    [activityDetails.userAdded('', 'ليلى'), ' أضاف المستخدم ليلى'],
    [activityDetails.customersRestored(12, 0), 'استعادة قائمة زبائن: 12 زبوناً'],
    [activityDetails.customersRestored(12, 3), 'استعادة قائمة زبائن: 12 زبوناً و3 صورة'],
  ])('%s', (text, expected) => {
    expect(text).toBe(expected);
  });
});
