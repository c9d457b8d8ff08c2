/*
 * What a source record posts to the cash box, as steps of the source's own
 * batch. Expenses, advances, checkouts and closings own one row each,
 * rewritten or removed with the source (`cashRowByRefSteps`); debt and
 * payable payments add a row per payment (`cashRowSteps`), which goes only
 * with the debt or payable itself. A posting of nothing (0 or less) never
 * leaves a row behind. Every new row of the cash box, the cash box's own
 * and a partner's distribution too, is made by `newCashRow`.
 */
import type { Row, StorageAdapter, WriteStep } from '../storage/storageAdapter.ts';
import { newId, nowIso } from './ids.ts';
import { amountInSyp } from './money.ts';
import { type CashDirection, type CashRefType, type CashType, cashTypeDirections } from './vocabulary.ts';
import { deleteSteps, insertStep, updateStep } from './writeSteps.ts';

/** A row of the cash box as an action gives it: its direction and pounds follow from these. */
export interface CashRowFields {
  readonly type: CashType;
  /** In `currency`. */
  readonly amount: number;
  readonly currency: string;
  readonly exchange_rate: number;
  readonly date: string;
  readonly party_name?: string | null | undefined;
  readonly ref_type?: CashRefType | null | undefined;
  readonly ref_id?: string | null | undefined;
  readonly period_from?: string | null | undefined;
  readonly period_to?: string | null | undefined;
  readonly notes?: string | null | undefined;
}

/** What a source record posts: a row that names the source. */
export interface CashPosting extends CashRowFields {
  readonly ref_type: CashRefType;
  readonly ref_id: string;
}

/** The acting user's id; absent when nobody is signed in. */
export type PostingUserId = string | null | undefined;

const cashCollection = 'cash_transactions';

type RowMoney = Pick<CashRowFields, 'type' | 'amount' | 'currency' | 'exchange_rate'>;

/** What a row's type and money decide: its direction, and its pounds at its rate. */
export function cashRowFigures(money: RowMoney): { direction: CashDirection; amount_syp: number } {
  return { direction: cashTypeDirections[money.type], amount_syp: amountInSyp(money.amount, money.currency, money.exchange_rate) };
}

/** The fields a posting decides, the same on insert and on rewrite; a rewrite clears what is not given. */
function postedFields(fields: CashRowFields): Row {
  return {
    type: fields.type,
    amount: fields.amount,
    currency: fields.currency,
    exchange_rate: fields.exchange_rate,
    ...cashRowFigures(fields),
    party_name: fields.party_name ?? null,
    date: fields.date,
    notes: fields.notes ?? null,
  };
}

/** A new row of the cash box; what is not given is left out, to the column's default. */
export function newCashRow(userId: PostingUserId, fields: CashRowFields): Row {
  const given: Row = {
    id: newId(),
    ...postedFields(fields),
    ref_type: fields.ref_type,
    ref_id: fields.ref_id,
    period_from: fields.period_from,
    period_to: fields.period_to,
    created_by: userId,
    created_at: nowIso(),
  };
  return Object.fromEntries(Object.entries(given).filter(([, value]) => value !== null && value !== undefined));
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
