/*
 * Partners and the distribution of profit over the real host: one share
 * computation for shown and posted figures, and a period paid at most once
 * per partner.
 */
import { describe, expect, it } from 'vitest';
import { activityOf, moneyStore } from './moneyFixture.ts';
import { partnerShare } from '../cash/profitDistribution.ts';
import { useRealHost } from './testHost.ts';

const host = useRealHost();

describe('partnerShare', () => {
  it.each<[number, number, number]>([
    [1_000, 50, 500],
    [1_000, 33.3, 333],
    [1, 10, 0],
    [5, 10, 1],
    [-5, 10, 0],
    [3, 50, 2],
  ])('net %s at %s%% gives %s', (net, percent, share) => {
    expect(partnerShare(net, percent)).toBe(share);
  });
});

describe('distributeProfits', () => {
  it('pays each active partner once per period, posting the same share the panel shows', async () => {
    const store = await moneyStore(host);
    const { addPartner, updatePartner } = store.getState();
    await addPartner({ name: 'خالد', share_percent: 50, phone: '0999' });
    await addPartner({ name: 'رامي', share_percent: 33.3 });
    await addPartner({ name: 'سليم', share_percent: 20 });
    await addPartner({ name: 'زكي', share_percent: 0 });
    const stopped = store.getState().partners.find((row) => row.name === 'سليم');
    await updatePartner(String(stopped?.id), { is_active: 0 });

    const period = { netProfit: 1_000, period_from: '2024-03-01', period_to: '2024-03-31', date: '2024-04-01' };
    expect(await store.getState().distributeProfits(period)).toEqual({ count: 2, total: 833 });
    const rows = (await host.adapter.getAll('cash_transactions')).filter((row) => row.type === 'partner_distribution');
    expect(rows.map((row) => [row.party_name, row.amount_syp, row.notes]).sort()).toEqual([
      ['خالد', partnerShare(1_000, 50), 'توزيع أرباح عن الفترة 2024-03-01 ← 2024-03-31 (50%)'],
      ['رامي', partnerShare(1_000, 33.3), 'توزيع أرباح عن الفترة 2024-03-01 ← 2024-03-31 (33.3%)'],
    ]);
    expect(rows[0]).toMatchObject({ direction: 'out', currency: 'SYP', ref_type: 'partner', period_from: '2024-03-01', date: '2024-04-01' });

    expect(await store.getState().distributeProfits(period)).toEqual({ count: 0, total: 0 });
    // A distribution row is the cash box's own: deleting it makes that partner due again.
    const khaled = rows.find((row) => row.party_name === 'خالد');
    await store.getState().deleteCashTransaction(String(khaled?.id));
    expect(await store.getState().distributeProfits(period)).toEqual({ count: 1, total: 500 });
    expect(await store.getState().distributeProfits({ ...period, period_to: '2024-03-30' })).toEqual({ count: 2, total: 833 });

    const distributions = (await activityOf(host)).filter((entry) => entry[1] === 'partner_distribution');
    expect(distributions.map((entry) => entry[2])).toEqual([
      'توزيع أرباح على 2 شريك — إجمالي 833 ل.س',
      'توزيع أرباح على 1 شريك — إجمالي 500 ل.س',
      'توزيع أرباح على 2 شريك — إجمالي 833 ل.س',
    ]);
  });

  it('keeps past distributions when a partner is deleted and logs the partner steps', async () => {
    const store = await moneyStore(host);
    await store.getState().addPartner({ name: 'خالد', share_percent: 40 });
    const id = String(store.getState().partners[0]?.id);
    await store.getState().updatePartner(id, { name: 'خالد الأحمد', phone: null });
    await store.getState().distributeProfits({ netProfit: 10_000, period_from: '2024-03-01', period_to: '2024-03-31', date: '2024-04-01' });
    await store.getState().deletePartner(id);
    expect(store.getState().partners).toEqual([]);
    expect(await host.adapter.getAll('cash_transactions')).toEqual([expect.objectContaining({ ref_id: id, amount_syp: 4_000, party_name: 'خالد الأحمد' })]);
    expect((await activityOf(host)).filter((entry) => entry[1] === 'partner')).toEqual([
      ['create', 'partner', 'خالد — 40%'],
      ['update', 'partner', 'خالد الأحمد'],
      ['delete', 'partner', 'خالد الأحمد'],
    ]);
  });
});
