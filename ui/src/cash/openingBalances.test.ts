import { describe, expect, it } from 'vitest';
import {
  newOpeningItem,
  saveOpeningBalances,
  type OpeningBalanceActions,
  type OpeningBalanceItem,
  type OpeningBalancesDraft,
} from './openingBalances.ts';

/** Records every call; the calls named in `failing` reject. */
function recorder(failing: ReadonlySet<string> = new Set()) {
  const calls: Array<[string, unknown]> = [];
  const act = (name: string) => async (fields: unknown) => {
    if (failing.has(name)) throw new Error('FOREIGN KEY constraint failed');
    calls.push([name, fields]);
  };
  const actions = {
    addCashTransaction: act('cash'),
    addPayable: act('payable'),
    addDebt: act('debt'),
    addAdvance: act('advance'),
  } as unknown as OpeningBalanceActions;
  return { calls, actions };
}

const item = (key: number, more: Partial<OpeningBalanceItem>): OpeningBalanceItem => ({ ...newOpeningItem(key), ...more });
const rateOf = (currency: string): number => (currency === 'USD' ? 13000 : 1);

const draft: OpeningBalancesDraft = {
  date: '2024-01-01',
  cashAmount: 100,
  cashCurrency: 'USD',
  items: [
    item(1, { kind: 'payable', name: '  مورّد الشامبو ', amount: 500 }),
    item(2, { kind: 'debt', refId: 'c1', name: 'أحمد', amount: 20, currency: 'USD' }),
    item(3, { kind: 'advance', refId: 'b1', name: 'سامر', amount: 3000 }),
    item(4, { kind: 'payable', name: '   ', amount: 700 }),
    item(5, { kind: 'debt', refId: '', amount: 50 }),
  ],
};

describe('saveOpeningBalances', () => {
  it('saves the cash and every complete line in its own place, and leaves the incomplete ones', async () => {
    const { calls, actions } = recorder();
    const outcome = await saveOpeningBalances(draft, actions, rateOf);
    expect(calls).toEqual([
      ['cash', { type: 'opening_cash', amount: 100, currency: 'USD', exchange_rate: 13000, date: '2024-01-01',
                 party_name: 'رصيد افتتاحي', notes: 'رصيد الصندوق عند بدء استخدام النظام' }],
      ['payable', { party_name: 'مورّد الشامبو', amount: 500, currency: 'SYP', exchange_rate: 1, date: '2024-01-01', notes: 'رصيد افتتاحي' }],
      ['debt', { customer_id: 'c1', amount: 20, currency: 'USD', exchange_rate: 13000, date: '2024-01-01', notes: 'رصيد افتتاحي' }],
      ['advance', { barber_id: 'b1', amount: 3000, currency: 'SYP', exchange_rate: 1, date: '2024-01-01', deduction_type: 'full',
                    installments_count: 1, reason: 'رصيد افتتاحي', notes: 'سلفة قائمة عند بدء استخدام النظام', is_opening: true }],
    ]);
    expect(outcome.failed).toBeNull();
    expect(outcome.draft.cashAmount).toBe(0);
    expect(outcome.draft.items.map((line) => line.key)).toEqual([4, 5]);
  });

  it('stops at a failing line, keeps it and what follows, and a retry saves only those', async () => {
    const first = recorder(new Set(['debt']));
    const outcome = await saveOpeningBalances(draft, first.actions, rateOf);
    expect(first.calls.map(([name]) => name)).toEqual(['cash', 'payable']);
    expect(outcome.failed).toBe('دين زبون سابق — أحمد');
    expect(outcome.draft.cashAmount).toBe(0);
    expect(outcome.draft.items.map((line) => line.key)).toEqual([2, 3, 4, 5]);

    const retry = recorder();
    const second = await saveOpeningBalances(outcome.draft, retry.actions, rateOf);
    expect(retry.calls.map(([name]) => name)).toEqual(['debt', 'advance']);
    expect(second.failed).toBeNull();
  });

  it('names the opening cash when it fails, and saves nothing after it', async () => {
    const { calls, actions } = recorder(new Set(['cash']));
    const outcome = await saveOpeningBalances(draft, actions, rateOf);
    expect([calls.length, outcome.failed, outcome.draft]).toEqual([0, 'رصيد الصندوق الأولي', draft]);
  });

  it('saves nothing for an empty draft', async () => {
    const { calls, actions } = recorder();
    const outcome = await saveOpeningBalances({ date: '2024-01-01', cashAmount: 0, cashCurrency: 'SYP', items: [] }, actions, rateOf);
    expect([calls.length, outcome.failed]).toEqual([0, null]);
  });
});
