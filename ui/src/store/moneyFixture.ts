/*
 * Test support for the money actions: a store over the real host, signed in,
 * with two barbers, one customer and a dollar rate, made by the test itself.
 */
import type { Row } from '../storage/storageAdapter.ts';
import type { AppStore } from './createAppStore.ts';
import type { HostFixture } from './testHost.ts';
import { stamp } from './testHost.ts';

export const owner = { id: 'u-owner', username: 'owner', display_name: 'المالك', pin_hash: 'x', role: 'owner', is_active: 1, created_at: stamp };
export const samer = { id: 'b-samer', name: 'سامر', commission_rate: 40, is_active: 1, created_at: stamp };
export const maher = { id: 'b-maher', name: 'ماهر', commission_rate: 30, is_active: 1, created_at: stamp };
export const ahmad = { id: 'c-ahmad', name: 'أحمد', created_at: stamp };
export const usdRate = 13_000;

export async function moneyStore(host: HostFixture): Promise<AppStore> {
  const { adapter } = host;
  await adapter.initialize();
  await adapter.insert('users', owner);
  for (const barber of [samer, maher]) await adapter.insert('barbers', barber);
  await adapter.insert('customers', ahmad);
  await adapter.insert('currencies', { id: 'cur-usd', code: 'USD', name: 'دولار', created_at: stamp });
  await adapter.insert('exchange_rates', { id: 'r-usd', currency_code: 'USD', rate: usdRate, created_at: stamp });
  const store = host.store();
  store.setState({ currentUser: owner });
  await store.getState().refreshAll();
  return store;
}

export const cashRowsOf = (host: HostFixture, refType: string, refId: string): Promise<Row[]> =>
  host.adapter.query('cash_transactions', { ref_type: refType, ref_id: refId });

/** The activity entries, oldest first, as action / entity / details. */
export async function activityOf(host: HostFixture): Promise<[unknown, unknown, unknown][]> {
  const rows = await host.adapter.getAll('activity_log');
  return [...rows]
    .sort((a, b) => String(a.created_at).localeCompare(String(b.created_at)))
    .map((row) => [row.action, row.entity_type, row.details]);
}
