/*
 * Exchange rates. Setting a rate adds a row; older rows stay as history and
 * the store holds the newest per currency. No activity entry.
 */
import { actingUserId } from './actingUser.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { definedOnly } from './rowReaders.ts';
import type { RateSlice } from './sliceTypes.ts';

export function createRateSlice({ get }: StoreContext): RateSlice {
  return {
    async setExchangeRate(code, rate) {
      await get().adapter.insert(
        'exchange_rates',
        definedOnly({ id: newId(), currency_code: code, rate, set_by: actingUserId(get), created_at: nowIso() }),
      );
      await get().refreshAll();
    },
  };
}
