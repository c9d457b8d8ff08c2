/*
 * The money actions outside checkout, gathered into the one group that the
 * store joins: the cash box, expenses, advances, exchange rates, closings,
 * debts and payables, partners, and the reads of the cash box, expenses and
 * debts.
 */
import type { StoreContext } from './appStore.ts';
import { type AdvanceSlice, createAdvanceSlice } from './advanceActions.ts';
import { type CashSlice, createCashSlice } from './cashActions.ts';
import { type CashReadSlice, createCashReadSlice } from './cashReads.ts';
import { type ClosingSlice, createClosingSlice } from './closingActions.ts';
import { createDebtSlice, type DebtSlice } from './debtActions.ts';
import { createDebtReads, type DebtReads } from './debtReads.ts';
import { createPayableSlice, type PayableSlice } from './payableActions.ts';
import { createExpenseSlice, type ExpenseSlice } from './expenseActions.ts';
import { createPartnerSlice, type PartnerSlice } from './partnerActions.ts';
import { createRateSlice, type RateSlice } from './rateActions.ts';

export type MoneySlice = CashSlice &
  CashReadSlice &
  ExpenseSlice &
  AdvanceSlice &
  RateSlice &
  ClosingSlice &
  DebtSlice &
  DebtReads &
  PayableSlice &
  PartnerSlice;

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
  };
}
