import { describe, expect, it } from 'vitest';
import { afterChange, versionStamp } from './dataVersions.ts';
import { stamp, useRealHost } from './testHost.ts';

describe('version stamps', () => {
  it('move for the collections changed and for every one after a wholesale change', () => {
    let versions = afterChange({}, ['payments']);
    const followed = ['payments', 'expenses'];
    const before = versionStamp(versions, followed);
    expect(versionStamp(afterChange(versions, ['customers']), followed)).toBe(before);
    versions = afterChange(versions, ['expenses']);
    expect(versionStamp(versions, followed)).not.toBe(before);
    const beforeAll = versionStamp(versions, ['customers']);
    expect(versionStamp(afterChange(versions, 'all'), ['customers'])).not.toBe(beforeAll);
  });
});

describe('writes through the store', () => {
  const fixture = useRealHost();

  it('move the written collection once the write settled, refused writes too', async () => {
    const store = fixture.store();
    await store.getState().adapter.initialize();
    const stampOf = () => versionStamp(store.getState().dataVersions, ['expense_categories']);
    const first = stampOf();
    await store.getState().adapter.insert('expense_categories', { id: 'c1', name: 'إيجار', sort_order: 1, created_at: stamp });
    const second = stampOf();
    expect(second).not.toBe(first);
    await expect(store.getState().adapter.insert('expense_categories', { id: 'c1', name: 'إيجار' })).rejects.toBeDefined();
    expect(stampOf()).not.toBe(second);
    const untouched = versionStamp(store.getState().dataVersions, ['payments']);
    await store.getState().adapter.getAll('expense_categories');
    expect(versionStamp(store.getState().dataVersions, ['payments'])).toBe(untouched);
  });
});
