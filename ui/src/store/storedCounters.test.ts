/*
 * Figures an action moves on a stored row (a customer's visits and what he
 * paid, what a payable has been paid, what an advance has left) follow the
 * row as the database holds it, not the page's copy: whatever was written
 * behind the page, here or by a second program on the same data folder, is
 * kept.
 */
import { describe, expect, it } from 'vitest';
import type { CheckoutPaymentLine } from './appointmentRequests.ts';
import { DesktopAdapter } from '../storage/desktopAdapter.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import { createAppStore } from './createAppStore.ts';
import { moneyStore } from './moneyFixture.ts';
import { quietEnvironment, useRealHost } from './testHost.ts';
import { bookVisit, manager, visitDay, visitStore } from './visitFixture.ts';

const host = useRealHost();

const cash = (amount: number): CheckoutPaymentLine => ({ amount, currency: 'SYP', exchange_rate: 1, method: 'cash' });

const counters = async (id: string): Promise<Row> => {
  const row = (await host.adapter.getById('customers', id)) as Row;
  return { visit_count: row.visit_count, total_paid: row.total_paid };
};

/** Runs work with the runner as the page's bridge, then puts the test's own back. */
async function through<T>(runner: HostRunner, work: () => Promise<T>): Promise<T> {
  const uninstall = runner.installAsBridge();
  try {
    return await work();
  } finally {
    uninstall();
    host.host.installAsBridge();
  }
}

describe("a customer's visit figures", () => {
  it("a checkout adds its visit to the figures as stored, whatever the page's copy says", async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await host.adapter.update('customers', 'sami', { visit_count: 4, total_paid: 9000 });
    await store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [cash(1500)] });
    expect(await counters('sami')).toEqual({ visit_count: 5, total_paid: 10_500 });
  });

  it.each<[string, Row, Row]>([
    ['as stored', { visit_count: 6, total_paid: 20_000 }, { visit_count: 5, total_paid: 18_500 }],
    ['never below 0', { visit_count: 0, total_paid: 700 }, { visit_count: 0, total_paid: 0 }],
  ])('an undone checkout takes its visit off the figures %s', async (_, behind, after) => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [cash(1500)] });
    await host.adapter.update('customers', 'sami', behind);
    await store.getState().undoCompletion(id);
    expect(await counters('sami')).toEqual(after);
  });

  it('a correction leaves the figures as stored, moved only by the change in what was paid', async () => {
    const store = await visitStore(host);
    const id = await bookVisit(store, 'sami', '10:00');
    await store.getState().completeAppointment({ appointment_id: id, discount: 0, payments: [cash(1500)] });
    await host.adapter.update('customers', 'sami', { visit_count: 3, total_paid: 8000 });
    await store.getState().correctAppointmentCompletion(id, { discount: 500, payments: [cash(1000)] });
    expect(await counters('sami')).toEqual({ visit_count: 3, total_paid: 7500 });
  });

  it('two checkouts of one customer by two programs on one data folder leave both visits', async () => {
    const first = await visitStore(host);
    const cut = [{ service_id: 'cut', barber_id: 'samer' }];
    const small = await bookVisit(first, 'sami', '10:00', cut);
    const large = await bookVisit(first, 'sami', '11:00', [...cut, ...cut]);
    const other = await startHostRunner({ dataHome: host.host.dataHome });
    try {
      // The second program's page is read before the first program's checkout.
      const second = createAppStore(new DesktopAdapter(), quietEnvironment);
      await through(other, async () => {
        await second.getState().adapter.initialize();
        second.setState({ selectedDate: visitDay, currentUser: manager });
        await second.getState().refreshAll();
      });
      await first.getState().completeAppointment({ appointment_id: small, discount: 0, payments: [cash(1000)] });
      await through(other, () =>
        second.getState().completeAppointment({ appointment_id: large, discount: 0, payments: [cash(2000)] }),
      );
    } finally {
      await other.close();
    }
    expect(await counters('sami')).toEqual({ visit_count: 2, total_paid: 3000 });
  });
});

describe('what is owed and what is left', () => {
  it('a payable paid behind the page is paid here only for what is left', async () => {
    const store = await moneyStore(host);
    await store.getState().addPayable({ party_name: 'مورّد', amount: 10_000, currency: 'SYP', exchange_rate: 1, date: '2024-03-01' });
    const id = String(store.getState().payables[0]?.id);
    await host.adapter.update('payables', id, { paid_amount: 4000 });
    await store.getState().payPayable(id, 10_000, 1);
    expect(await host.adapter.getById('payables', id)).toMatchObject({ paid_amount: 10_000, status: 'paid' });
    const rows = await host.adapter.query('cash_transactions', { ref_type: 'payable', ref_id: id });
    expect(rows.map((row) => row.amount_syp)).toEqual([6000]);
  });

  it('an advance paid behind the page keeps that payment, and its installment is not taken off again', async () => {
    const store = await moneyStore(host);
    await store.getState().addAdvance({
      barber_id: 'b-samer',
      amount: 900,
      currency: 'SYP',
      exchange_rate: 1,
      date: '2024-03-01',
      reason: 'طارئ',
      deduction_type: 'installments',
      installments_count: 3,
      notes: null,
    });
    const advance = String(store.getState().advances[0]?.id);
    const [paidElsewhere, next] = store.getState().advanceInstallments.map((row) => String(row.id));
    await host.adapter.writeBatch([
      { op: 'update', collection: 'advance_installments', id: String(paidElsewhere), changes: { paid: true } },
      { op: 'update', collection: 'advances', id: advance, changes: {}, increments: { remaining: -300 } },
    ]);
    await store.getState().payInstallment(String(next));
    await store.getState().payInstallment(String(paidElsewhere));
    expect(await host.adapter.getById('advances', advance)).toMatchObject({ remaining: 300 });
  });
});
