/*
 * The money actions outside checkout, gathered into the one group that the
 * store joins: the cash box, expenses, advances, exchange rates, closings,
 * debts and payables, partners, and the reads of the cash box, expenses,
 * debts and a period's rows.
 */
import type { StoreContext } from './appStore.ts';
import { createAdvanceSlice } from './advanceActions.ts';
import { createCashSlice } from './cashActions.ts';
import { createCashReadSlice } from './cashReads.ts';
import { createClosingSlice } from './closingActions.ts';
import { createDebtSlice } from './debtActions.ts';
import { createDebtReads } from './debtReads.ts';
import { createPayableSlice } from './payableActions.ts';
import { createExpenseSlice } from './expenseActions.ts';
import { createPartnerSlice } from './partnerActions.ts';
import { createReportReads } from './reportReads.ts';
import { createRateSlice } from './rateActions.ts';
import type { MoneySlice } from './sliceTypes.ts';

export function createMoneySlice(context: StoreContext): MoneySlice {
  return {
    ...createCashSlice(context),
    ...createCashReadSlice(context),
    ...createExpenseSlice(context),
    ...createAdvanceSlice(context),
    ...createRateSlice(context),
    ...createClosingSlice(context),
    ...createDebtSlice(context),
    ...createDebtReads(context),
    ...createPayableSlice(context),
    ...createPartnerSlice(context),
    ...createReportReads(context),
  };
}
