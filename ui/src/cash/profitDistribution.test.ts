import { describe, expect, it } from 'vitest';
import { activeShareSum, distributionLines, pendingLines } from './profitDistribution.ts';

const partners = [
  { id: 'p1', name: 'Half', share_percent: 50, is_active: 1 },
  { id: 'p2', name: 'Third', share_percent: 33.3, is_active: 1 },
  { id: 'p3', name: 'Stopped', share_percent: 40, is_active: 0 },
  { id: 'p4', name: 'Tiny', share_percent: 0.01, is_active: 1 },
];

describe('distributionLines', () => {
  it('shares a net of 1000 as 500 and 333, leaves stopped partners out, and a share of 0 is not pending', () => {
    const lines = distributionLines(partners, [], 1000, '2026-01-01', '2026-01-31');
    expect(lines.map((l) => [l.partner.id, l.share, l.paid])).toEqual([
      ['p1', 500, false],
      ['p2', 333, false],
      ['p4', 0, false],
    ]);
    expect(pendingLines(lines).map((l) => l.partner.id)).toEqual(['p1', 'p2']);
  });

  it('a partner is paid only by a row of exactly these bounds', () => {
    const cash = [
      { type: 'partner_distribution', ref_id: 'p1', period_from: '2026-01-01', period_to: '2026-01-31' },
      { type: 'partner_distribution', ref_id: 'p2', period_from: '2026-01-01', period_to: '2026-01-30' },
      { type: 'expense', ref_id: 'p2', period_from: '2026-01-01', period_to: '2026-01-31' },
    ];
    const lines = distributionLines(partners, cash, 1000, '2026-01-01', '2026-01-31');
    expect(lines.map((l) => l.paid)).toEqual([true, false, false]);
    expect(pendingLines(lines).map((l) => l.partner.id)).toEqual(['p2']);
  });
});

it('the share sum counts active partners only', () => {
  expect(activeShareSum(partners)).toBe(83.31);
  expect(activeShareSum([])).toBe(0);
});
