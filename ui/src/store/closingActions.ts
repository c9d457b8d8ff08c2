/*
 * Closing and reopening a day. A date has at most one closing: closing again
 * replaces it together with its surplus or shortfall row, and the expected
 * cash leaves out the day's own adjustment, so a second closing measures
 * against the same figure as the first. Reopening removes the closing and its
 * row; the day's appointments, payments and other cash rows stay.
 */
import { expectedCashOf } from '../cash/ledger.ts';
import type { Row, WriteStep } from '../storage/storageAdapter.ts';
import { actingUserId } from './actingUser.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { cashRowSteps, deleteCashRowSteps } from './cashPosting.ts';
import { readCashDay, readExpensesOfDayTotal } from './cashReads.ts';
import { newId, nowIso } from './ids.ts';
import { paidAmountOf, sypCurrency } from './money.ts';
import { definedOnly, numberOf } from './rowReaders.ts';
import { rowsOfVisits } from './visitRows.ts';
import { deleteStep, insertStep } from './writeSteps.ts';
import type { ClosingSlice } from './sliceTypes.ts';

const sumOf = (rows: readonly Row[], key: string): number => rows.reduce((sum, row) => sum + numberOf(row[key]), 0);

const optionalNumber = (value: unknown): number | null => (typeof value === 'number' ? value : null);

export function createClosingSlice({ get }: StoreContext): ClosingSlice {
  /** Removing the closings of a date with their adjustment rows. */
  async function closingRemovalSteps(date: string): Promise<WriteStep[]> {
    const { adapter } = get();
    const steps: WriteStep[] = [];
    for (const closing of await adapter.query('daily_closings', { date })) {
      steps.push(...(await deleteCashRowSteps(adapter, 'closing', String(closing.id))), deleteStep('daily_closings', String(closing.id)));
    }
    return steps;
  }

  async function dayFigures(date: string, cashActual: number): Promise<Row> {
    const [cashDay, totalExpenses] = await Promise.all([readCashDay(get().adapter, date), readExpensesOfDayTotal(get().adapter, date)]);
    const state = get();
    const ofDay = state.appointments.filter((row) => row.date === date);
    const completed = ofDay.filter((row) => row.status === 'completed');
    const payments = rowsOfVisits(state.dayPayments, completed);
    const cashExpected = expectedCashOf(cashDay, date);
    return {
      total_revenue: completed.reduce(
        (sum, row) =>
          sum + paidAmountOf({ paid_amount_syp: optionalNumber(row.paid_amount_syp), final_amount: optionalNumber(row.final_amount) }),
        0,
      ),
      total_cash: sumOf(payments.filter((row) => row.method === 'cash'), 'amount_syp'),
      total_other: sumOf(payments.filter((row) => row.method !== 'cash'), 'amount_syp'),
      total_expenses: totalExpenses,
      appointments_count: ofDay.length,
      completed_count: completed.length,
      cancelled_count: ofDay.filter((row) => row.status === 'cancelled').length,
      barber_dues: sumOf(rowsOfVisits(state.dayServiceLines, completed), 'commission_amount'),
      cash_expected: cashExpected,
      cash_actual: cashActual,
      difference: cashActual - cashExpected,
    };
  }

  return {
    async closeDay({ date, cash_actual: cashActual, notes }) {
      const day = date ?? get().selectedDate;
      const figures = await dayFigures(day, cashActual);
      const steps = await closingRemovalSteps(day);
      const id = newId();
      steps.push(
        insertStep(
          'daily_closings',
          definedOnly({ id, date: day, ...figures, notes: notes ?? undefined, closed_by: actingUserId(get), created_at: nowIso() }),
        ),
      );
      const difference = numberOf(figures.difference);
      if (difference !== 0) {
        const surplus = difference > 0;
        steps.push(...cashRowSteps(actingUserId(get), {
          type: surplus ? 'other_in' : 'other_out',
          amount: Math.abs(difference),
          currency: sypCurrency,
          exchange_rate: 1,
          date: day,
          ref_type: 'closing',
          ref_id: id,
          notes: surplus ? `زيادة جرد الصندوق عند إغلاق ${day}` : `عجز جرد الصندوق عند إغلاق ${day}`,
        }));
      }
      steps.push(activityStep(get, 'close_day', 'system', id, day));
      await get().commitSteps(steps);
      await get().refreshAll();
    },

    async reopenDay(date) {
      await get().commitSteps([
        ...(await closingRemovalSteps(date)),
        activityStep(get, 'update', 'system', undefined, activityDetails.reopenDay(date)),
      ]);
      await get().refreshAll();
    },
  };
}
