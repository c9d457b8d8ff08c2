/*
 * Upgrades of stored data that the interface owns, run at every start before
 * the first load. Plain PINs become hashes. The closings' expected cash and
 * their over/short rows are rebuilt once per database, in date order, so that
 * each closing is measured against the cash counted at the one before; the
 * marker is written last, so an interrupted rebuild starts over next time.
 */
import { type CashLedgerRow, cashBalanceUpTo } from '../cash/ledger.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { hashPin, isPinHash } from '../users/pin.ts';
import { newId, nowIso } from './ids.ts';
import { deleteSteps, insertStep, updateStep } from './writeSteps.ts';

export const cashLedgerMarker = 'cash_ledger_reconciled_v2';

export async function migrateLegacyPins(adapter: StorageAdapter): Promise<void> {
  for (const user of await adapter.getAll('users')) {
    const stored = user.pin_hash;
    if (typeof stored !== 'string' || stored === '' || isPinHash(stored)) continue;
    try {
      await adapter.update('users', String(user.id), { pin_hash: hashPin(stored) });
    } catch {
      // This account keeps its plain PIN until the next start or sign-in.
    }
  }
}

const numberOr0 = (value: unknown): number => (typeof value === 'number' ? value : 0);

const ledgerRow = (row: Row): CashLedgerRow => ({
  direction: String(row.direction),
  amount_syp: numberOr0(row.amount_syp),
  date: String(row.date),
});

export async function recomputeCashLedgerClosings(adapter: StorageAdapter): Promise<void> {
  if ((await adapter.getSetting(cashLedgerMarker)) === '1') return;
  const closings = await adapter.getAll('daily_closings');
  if (closings.length > 0) {
    const adjustments = await adapter.findRows('cash_transactions', { where: [{ column: 'ref_type', op: '=', value: 'closing' }] });
    // The closings are rewritten in one batch; without the marker a start after
    // a crash recomputes them all again from the same rows.
    const steps = deleteSteps('cash_transactions', adjustments);

    // Every row that stays counts by its date and direction alone, so one total per day and direction stands
    // for them; the old adjustments are still in the table until the batch removes them.
    const ledger: CashLedgerRow[] = (
      await adapter.sumRows('cash_transactions', { group_by: ['date', 'direction', 'ref_type'], sums: ['amount_syp'] })
    )
      .filter(({ group }) => group.ref_type !== 'closing')
      .map(({ group, sums }) => ledgerRow({ date: group.date, direction: group.direction, amount_syp: sums.amount_syp }));
    const byDate = [...closings].sort((a, b) => (String(a.date) < String(b.date) ? -1 : String(a.date) > String(b.date) ? 1 : 0));
    for (const closing of byDate) {
      const date = String(closing.date);
      const counted = numberOr0(closing.cash_actual);
      const expected = cashBalanceUpTo(ledger, date);
      const difference = counted - expected;
      steps.push(updateStep('daily_closings', String(closing.id), { cash_expected: expected, difference }));
      if (counted <= 0 || difference === 0) continue;
      const surplus = difference > 0;
      const row = {
        id: newId(),
        type: surplus ? 'other_in' : 'other_out',
        direction: surplus ? 'in' : 'out',
        amount: Math.abs(difference),
        currency: 'SYP',
        exchange_rate: 1,
        amount_syp: Math.abs(difference),
        ref_type: 'closing',
        ref_id: closing.id,
        date,
        notes: surplus ? `زيادة جرد الصندوق عند إغلاق ${date}` : `عجز جرد الصندوق عند إغلاق ${date}`,
        created_at: nowIso(),
      };
      steps.push(insertStep('cash_transactions', row));
      ledger.push(row);
    }
    if (steps.length > 0) await adapter.writeBatch(steps);
  }
  await adapter.setSetting(cashLedgerMarker, '1');
}
