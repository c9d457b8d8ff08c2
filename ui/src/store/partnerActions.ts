/*
 * Partners and the distribution of a period's net profit. A partner is paid
 * at most once per exact period: a distribution row of that partner and
 * those bounds already in the cash box skips them. Each share is the
 * distribution panel's own `partnerShare`, so the figure shown and the row
 * posted never differ by a rounding.
 */
import { partnerShare } from '../cash/profitDistribution.ts';
import type { WriteStep } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newCashRow } from './cashPosting.ts';
import { readDistributionsFor } from './cashReads.ts';
import { newId, nowIso } from './ids.ts';
import { sypCurrency } from './money.ts';
import { definedOnly, findById, numberOf, pickGiven, storedTrue, textOf } from './rowReaders.ts';
import { deleteStep, insertStep, updateStep } from './writeSteps.ts';
import type { PartnerSlice } from './sliceTypes.ts';

const partnerEditable = ['name', 'share_percent', 'phone', 'is_active', 'notes'] as const;

export function createPartnerSlice({ get }: StoreContext): PartnerSlice {
  return {
    async addPartner(fields) {
      const id = newId();
      await get().commitSteps([
        insertStep('partners', definedOnly({ id, ...fields, is_active: 1, created_at: nowIso() })),
        activityStep(get, 'create', 'partner', id, activityDetails.partner(fields.name, fields.share_percent)),
      ]);
      await get().refreshAll();
    },

    async updatePartner(id, changes) {
      await get().commitSteps([
        updateStep('partners', id, pickGiven({ ...changes }, partnerEditable)),
        activityStep(get, 'update', 'partner', id, changes.name),
      ]);
      await get().refreshAll();
    },

    async deletePartner(id) {
      const partner = findById(get().partners, id);
      await get().commitSteps([
        deleteStep('partners', id),
        activityStep(get, 'delete', 'partner', id, partner === undefined ? undefined : textOf(partner.name)),
      ]);
      await get().refreshAll();
    },

    async distributeProfits({ netProfit, period_from: from, period_to: to, date }) {
      const { adapter, partners } = get();
      const alreadyPaid = new Set((await readDistributionsFor(adapter, from, to)).map((row) => row.ref_id));
      const steps: WriteStep[] = [];
      let count = 0;
      let total = 0;
      for (const partner of partners) {
        if (!storedTrue(partner.is_active) || alreadyPaid.has(partner.id)) continue;
        const percent = numberOf(partner.share_percent);
        const share = partnerShare(netProfit, percent);
        if (share <= 0) continue;
        steps.push(insertStep('cash_transactions', newCashRow(actingUserId(get), {
          type: 'partner_distribution',
          amount: share,
          currency: sypCurrency,
          exchange_rate: 1,
          party_name: textOf(partner.name),
          ref_type: 'partner',
          ref_id: textOf(partner.id),
          period_from: from,
          period_to: to,
          date,
          notes: `توزيع أرباح عن الفترة ${from} ← ${to} (${percent}%)`,
        })));
        count += 1;
        total += share;
      }
      if (count > 0) {
        steps.push(activityStep(get, 'create', 'partner_distribution', undefined, activityDetails.distribution(count, total)));
        await get().commitSteps(steps);
        await get().refreshAll();
      }
      return { count, total };
    },
  };
}
