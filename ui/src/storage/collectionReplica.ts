/*
 * One collection held in the page, kept equal to what the host's get_all
 * answers. Rows are kept in rowid order, which is the order of the table
 * scan behind get_all: an updated row keeps its rowid and so its place, a new
 * row goes where its rowid puts it, a row that went is dropped. Rows are
 * frozen when they come in, so what a caller is handed can never change what
 * the next caller gets.
 */
import type { Row } from './storageAdapter.ts';

/** Rows with their rowids, both ascending by rowid. */
export interface RowidRows {
  readonly rowids: readonly number[];
  readonly rows: readonly Row[];
}

/** A whole collection as it travels: the keys once, then each row's values in their order. */
export interface CompactRows {
  readonly keys: readonly string[];
  readonly rowids: readonly number[];
  readonly values: readonly (readonly unknown[])[];
}

/** The row objects of the compact form, keys in the order given. */
export function expandRows({ keys, rowids, values }: CompactRows): RowidRows {
  const rows = values.map((cells) => {
    const row: Row = {};
    for (let k = 0; k < keys.length; k++) row[keys[k] as string] = cells[k];
    return row;
  });
  return { rowids, rows };
}

/** What changed in one collection: rows written (current content) and rowids whose rows went. */
export interface RowChanges extends RowidRows {
  readonly gone: readonly number[];
}

/** Past this many changes one merge pass is cheaper than placing each change. */
const mergeThreshold = 64;

const frozen = (rows: readonly Row[]): Row[] => rows.map((row) => Object.freeze(row));

/** The index of the first rowid >= target. */
function lowerBound(rowids: readonly number[], target: number): number {
  let low = 0;
  let high = rowids.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((rowids[mid] as number) < target) low = mid + 1;
    else high = mid;
  }
  return low;
}

export class CollectionReplica {
  private rowids: number[];
  private rows: Row[];

  constructor(whole: RowidRows) {
    this.rowids = [...whole.rowids];
    this.rows = frozen(whole.rows);
  }

  /** A new array each time; the rows themselves are frozen. */
  allRows(): Row[] {
    return this.rows.slice();
  }

  apply(changes: RowChanges): void {
    if (changes.gone.length + changes.rowids.length > mergeThreshold) this.merge(changes);
    else this.place(changes);
  }

  private place(changes: RowChanges): void {
    for (const rowid of changes.gone) {
      const at = lowerBound(this.rowids, rowid);
      if (this.rowids[at] !== rowid) continue;
      this.rowids.splice(at, 1);
      this.rows.splice(at, 1);
    }
    const rows = frozen(changes.rows);
    changes.rowids.forEach((rowid, k) => {
      const row = rows[k] as Row;
      const at = lowerBound(this.rowids, rowid);
      if (this.rowids[at] === rowid) {
        this.rows[at] = row;
      } else {
        this.rowids.splice(at, 0, rowid);
        this.rows.splice(at, 0, row);
      }
    });
  }

  private merge(changes: RowChanges): void {
    const gone = new Set(changes.gone);
    const written = frozen(changes.rows);
    const rowids: number[] = [];
    const rows: Row[] = [];
    let i = 0;
    let j = 0;
    while (i < this.rowids.length || j < changes.rowids.length) {
      const held = i < this.rowids.length ? (this.rowids[i] as number) : Infinity;
      const changed = j < changes.rowids.length ? (changes.rowids[j] as number) : Infinity;
      if (changed <= held) {
        rowids.push(changed);
        rows.push(written[j] as Row);
        j += 1;
        if (changed === held) i += 1;
      } else {
        if (!gone.has(held)) {
          rowids.push(held);
          rows.push(this.rows[i] as Row);
        }
        i += 1;
      }
    }
    this.rowids = rowids;
    this.rows = rows;
  }
}
