import { describe, expect, it } from 'vitest';
import { receiptFigures, receiptSums } from './receiptRules.ts';

const visit = (changes: Record<string, unknown>) => ({ total_amount: 1000, discount: 0, final_amount: 1000, paid_amount_syp: 1000, ...changes });
const labelled = (sums: ReturnType<typeof receiptSums>) => sums.map((sum) => `${sum.label}${sum.sign ?? ''}${sum.amount}`);

describe('receipt sums', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>[], number, string[]]>([
    ['a plain cash checkout', {}, [{ amount_syp: 1000 }], 0, ['الإجمالي:1000', 'المستحق:1000', 'المدفوع نقداً:1000']],
    ['8 dollars at 130 for 1,000', { paid_amount_syp: 1040 }, [{ amount_syp: 1040 }], 0,
      ['الإجمالي:1000', 'المستحق:1000', 'المدفوع نقداً:1040', 'منها إكرامية:+ 40']],
    ['paid wholly from credit', { total_amount: 300, final_amount: 300, paid_amount_syp: 300, credit_applied_syp: 300 }, [], 200,
      ['الإجمالي:300', 'المستحق:300', 'دُفع من رصيدك الدائن:- 300', 'رصيدك الدائن المتبقّي:200']],
    ['a shortfall left as debt', { discount: 100, final_amount: 900, paid_amount_syp: 600 }, [{ amount_syp: 600 }], 0,
      ['الإجمالي:1000', 'الخصم:- 100', 'المستحق:900', 'المدفوع نقداً:600', 'الباقي ديناً:300']],
    ['the same shortfall forgiven', { discount: 100, final_amount: 900, paid_amount_syp: 600, forgiven_amount_syp: 300 }, [{ amount_syp: 600 }], 0,
      ['الإجمالي:1000', 'الخصم:- 100', 'المستحق:900', 'المدفوع نقداً:600', 'إعفاء:300']],
    ['credit carried on', { paid_amount_syp: 1000, credit_granted_syp: 500 }, [{ amount_syp: 1500 }], 500,
      ['الإجمالي:1000', 'المستحق:1000', 'المدفوع نقداً:1500', 'رصيد مُرحَّل للزيارة القادمة:500', 'رصيدك الدائن المتبقّي:500']],
    ['a visit stored without a paid amount tips nothing', { paid_amount_syp: null }, [{ amount_syp: 1000 }], 0,
      ['الإجمالي:1000', 'المستحق:1000', 'المدفوع نقداً:1000']],
  ])('%s', (_, stored, payments, remaining, expected) => {
    expect(labelled(receiptSums(receiptFigures(visit(stored), payments), remaining))).toEqual(expected);
  });
});
