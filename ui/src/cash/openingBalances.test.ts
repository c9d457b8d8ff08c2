import { describe, expect, it } from 'vitest';
import {
  newOpeningItem,
  openingBalanceProblems,
  openingProblemsText,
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
  cashText: '100',
  cashCurrency: 'USD',
  items: [
    item(1, { kind: 'payable', name: '  مورّد الشامبو ', amountText: '500' }),
    item(2, { kind: 'debt', refId: 'c1', name: 'أحمد', amountText: '٢٠', currency: 'USD' }),
    item(3, { kind: 'advance', refId: 'b1', name: 'سامر', amountText: '3000' }),
    item(4, { kind: 'payable', name: '   ' }),
    item(5, { kind: 'advance' }),
  ],
};

describe('saveOpeningBalances', () => {
  it('saves the cash and every filled line in its own place, and passes over the lines left blank', async () => {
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
    expect([outcome.refused, outcome.failed]).toEqual([null, null]);
    expect(outcome.draft.cashText).toBe('');
    expect(outcome.draft.items.map((line) => line.key)).toEqual([4, 5]);
  });

  // Each case adds one line to the draft that cannot be saved as typed; nothing at all is saved then.
  it.each<[string, Partial<OpeningBalancesDraft>, Partial<OpeningBalanceItem> | null, boolean, string]>([
    ['an amount the field refuses', {}, { kind: 'payable', name: 'مورّد العطور', amountText: '1.5e306' }, false, 'التزام مورّد سابق — مورّد العطور'],
    ['a negative amount', {}, { kind: 'debt', refId: 'c1', name: 'أحمد', amountText: '-20' }, false, 'دين زبون سابق — أحمد'],
    ['an amount of 0', {}, { kind: 'advance', refId: 'b1', name: 'سامر', amountText: '0' }, false, 'سلفة حلاق قائمة — سامر'],
    ['a supplier\'s name without an amount', {}, { kind: 'payable', name: 'مورّد العطور' }, false, 'التزام مورّد سابق — مورّد العطور'],
    ['an amount without a supplier', {}, { kind: 'payable', name: '  ', amountText: '700' }, false, 'التزام مورّد سابق'],
    ['an amount without a customer', {}, { kind: 'debt', amountText: '50' }, false, 'دين زبون سابق'],
    ['an amount without a barber', {}, { kind: 'advance', amountText: '50' }, false, 'سلفة حلاق قائمة'],
    ['an opening cash the field refuses', { cashText: '12,5' }, null, true, 'رصيد الصندوق الأولي'],
    ['a negative opening cash', { cashText: '-100' }, null, true, 'رصيد الصندوق الأولي'],
  ])('refuses the whole draft for %s and names it', async (_case, changes, added, cash, named) => {
    const held: OpeningBalancesDraft = { ...draft, ...changes, items: added === null ? draft.items : [...draft.items, item(9, added)] };
    const { calls, actions } = recorder();
    const outcome = await saveOpeningBalances(held, actions, rateOf);
    expect(calls).toEqual([]);
    expect(outcome.refused).toEqual({ cash, keys: added === null ? [] : [9] });
    expect(outcome.draft).toBe(held);
    expect(openingProblemsText(held, openingBalanceProblems(held))).toMatch(new RegExp(`: ${named}$`));
  });

  it('names every part in the way, the opening cash first', () => {
    const held: OpeningBalancesDraft = {
      ...draft,
      cashText: 'مئة',
      items: [item(1, { kind: 'payable', name: 'أ', amountText: '1e3' }), item(2, { kind: 'debt', amountText: '5' })],
    };
    expect(openingProblemsText(held, openingBalanceProblems(held))).toBe(
      'لم يُحفظ شيء — صحّح البنود المعلَّمة أو أزلها (لكل بند مبلغ صحيح أكبر من صفر، واسم المورّد أو الزبون أو الحلاق): ' +
        'رصيد الصندوق الأولي، التزام مورّد سابق — أ، دين زبون سابق',
    );
  });

  it('stops at a failing line, keeps it and what follows, and a retry saves only those', async () => {
    const first = recorder(new Set(['debt']));
    const outcome = await saveOpeningBalances(draft, first.actions, rateOf);
    expect(first.calls.map(([name]) => name)).toEqual(['cash', 'payable']);
    expect(outcome.failed).toBe('دين زبون سابق — أحمد');
    expect(outcome.draft.cashText).toBe('');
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
    for (const cashText of ['', '0', ' ']) {
      const outcome = await saveOpeningBalances({ date: '2024-01-01', cashText, cashCurrency: 'SYP', items: [item(1, {})] }, actions, rateOf);
      expect([outcome.refused, outcome.failed]).toEqual([null, null]);
    }
    expect(calls).toEqual([]);
  });
});
