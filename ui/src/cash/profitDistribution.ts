/*
 * What the distribution panel shows for a period: each active partner's
 * share, computed by the same routine that posts it, and whether the cash
 * box already holds that partner's row for exactly these bounds.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { roundHalfUp } from '../store/money.ts';
import { numberOf, storedTrue } from '../store/rowReaders.ts';

export interface DistributionLine {
  readonly partner: Row;
  readonly share: number;
  readonly paid: boolean;
}

/** A partner's share of a net profit, in whole pounds: the figure shown and the row the distribution posts. */
export function partnerShare(netProfit: number, sharePercent: number): number {
  return roundHalfUp((netProfit * sharePercent) / 100);
}

export const isActivePartner = (partner: Row): boolean => storedTrue(partner.is_active);

/** The sum of the active partners' percentages, free of binary fractions such as 83.30000000000001. */
export function activeShareSum(partners: readonly Row[]): number {
  const sum = partners.filter(isActivePartner).reduce((total, p) => total + numberOf(p.share_percent), 0);
  return Math.round(sum * 1e6) / 1e6;
}

export function distributionLines(
  partners: readonly Row[],
  cashRows: readonly Row[],
  netProfit: number,
  from: string,
  to: string,
): DistributionLine[] {
  const paidIds = new Set(
    cashRows
      .filter((row) => row.type === 'partner_distribution' && row.period_from === from && row.period_to === to)
      .map((row) => row.ref_id),
  );
  return partners.filter(isActivePartner).map((partner) => ({
    partner,
    share: partnerShare(netProfit, numberOf(partner.share_percent)),
    paid: paidIds.has(partner.id),
  }));
}

export const pendingLines = (lines: readonly DistributionLine[]): DistributionLine[] =>
  lines.filter((line) => !line.paid && line.share > 0);
