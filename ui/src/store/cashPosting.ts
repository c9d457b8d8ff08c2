/*
 * What a source record posts to the cash box, as steps of the source's own
 * batch. Expenses, advances, checkouts and closings own one row each,
 * rewritten or removed with the source (`cashRowByRefSteps`); debt and
 * payable payments add a row per payment (`cashRowSteps`), which goes only
 * with the debt or payable itself. A posting of nothing (0 or less) never
 * leaves a row behind.
 */
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp } from './money.ts';
import { type CashRefType, type CashType, cashTypeDirections } from './vocabulary.ts';
import { deleteSteps, insertStep, updateStep } from './writeSteps.ts';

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

/** The rows a source has posted: what its steps rewrite or remove. */
export const cashRowsByRef = (adapter: StorageAdapter, refType: string, refId: string): Promise<Row[]> =>
  adapter.query(cashCollection, { ref_type: refType, ref_id: refId });

export const cashRowDeleteSteps = (rows: readonly Row[]): WriteStep[] => deleteSteps(cashCollection, rows);

/**
 * The source's one row, given the rows it has: rewritten when it exists
 * (keeping its creator and time), else made; removed for 0 or less.
 */
export function cashRowByRefSteps(existing: readonly Row[], userId: PostingUserId, posting: CashPosting): WriteStep[] {
  if (!(posting.amount > 0)) return cashRowDeleteSteps(existing);
  const row = existing[0];
  return row === undefined
    ? [insertStep(cashCollection, newCashRow(userId, posting))]
    : [updateStep(cashCollection, String(row.id), postedFields(posting))];
}

/** The source's one row, after reading the rows it has. */
export async function upsertCashRowSteps(adapter: StorageAdapter, userId: PostingUserId, posting: CashPosting): Promise<WriteStep[]> {
  return cashRowByRefSteps(await cashRowsByRef(adapter, posting.ref_type, posting.ref_id), userId, posting);
}

/** Removing every row of the source, after reading them. */
export async function deleteCashRowSteps(adapter: StorageAdapter, refType: string, refId: string): Promise<WriteStep[]> {
  return cashRowDeleteSteps(await cashRowsByRef(adapter, refType, refId));
}

/** One more row for the source, as each debt or payable payment adds. */
export function cashRowSteps(userId: PostingUserId, posting: CashPosting): WriteStep[] {
  return posting.amount > 0 ? [insertStep(cashCollection, newCashRow(userId, posting))] : [];
}
