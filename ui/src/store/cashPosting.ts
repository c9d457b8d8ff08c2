/*
 * What a source record posts to the cash box, and the three routines that
 * write it. Expenses, advances, checkouts and closings own one row each,
 * rewritten or removed with the source (`upsertCashRowByRef`); debt and
 * payable payments add a row per payment (`insertCashRow`), which goes only
 * with the debt or payable itself. A posting of nothing (0 or less) never
 * leaves a row behind.
 */
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp } from './money.ts';
import { type CashRefType, type CashType, cashTypeDirections } from './vocabulary.ts';

export interface CashPosting {
  readonly type: CashType;
  /** In `currency`. */
  readonly amount: number;
  readonly currency: string;
  readonly exchange_rate: number;
  readonly date: string;
  readonly party_name?: string | null | undefined;
  readonly ref_type: CashRefType;
  readonly ref_id: string;
  readonly notes?: string | null | undefined;
}

/** The acting user's id; absent when nobody is signed in. */
export type PostingUserId = string | null | undefined;

const cashCollection = 'cash_transactions';

/** The fields a posting decides, the same on insert and on rewrite. */
function postedFields(posting: CashPosting): Row {
  return {
    type: posting.type,
    direction: cashTypeDirections[posting.type],
    amount: posting.amount,
    currency: posting.currency,
    exchange_rate: posting.exchange_rate,
    amount_syp: amountInSyp(posting.amount, posting.currency, posting.exchange_rate),
    party_name: posting.party_name ?? null,
    date: posting.date,
    notes: posting.notes ?? null,
  };
}

function newCashRow(userId: PostingUserId, posting: CashPosting): Row {
  const fields = postedFields(posting);
  const row: Row = { id: newId(), ref_type: posting.ref_type, ref_id: posting.ref_id, created_at: nowIso() };
  for (const [key, value] of Object.entries(fields)) if (value !== null) row[key] = value;
  if (typeof userId === 'string') row.created_by = userId;
  return row;
}

const rowsByRef = (adapter: StorageAdapter, refType: string, refId: string): Promise<Row[]> =>
  adapter.query(cashCollection, { ref_type: refType, ref_id: refId });

export async function deleteCashRowsByRef(adapter: StorageAdapter, refType: string, refId: string): Promise<void> {
  const rows = await rowsByRef(adapter, refType, refId);
  if (rows.length > 0) await adapter.bulkDelete(cashCollection, rows.map((row) => String(row.id)));
}

/** The source's one row: rewritten when it exists (keeping its creator and time), else made; removed for 0 or less. */
export async function upsertCashRowByRef(
  adapter: StorageAdapter,
  userId: PostingUserId,
  posting: CashPosting,
): Promise<void> {
  const rows = await rowsByRef(adapter, posting.ref_type, posting.ref_id);
  if (!(posting.amount > 0)) {
    if (rows.length > 0) await adapter.bulkDelete(cashCollection, rows.map((row) => String(row.id)));
    return;
  }
  const existing = rows[0];
  if (existing === undefined) await adapter.insert(cashCollection, newCashRow(userId, posting));
  else await adapter.update(cashCollection, String(existing.id), postedFields(posting));
}

/** One more row for the source, as each debt or payable payment adds. */
export async function insertCashRow(adapter: StorageAdapter, userId: PostingUserId, posting: CashPosting): Promise<void> {
  if (!(posting.amount > 0)) return;
  await adapter.insert(cashCollection, newCashRow(userId, posting));
}
