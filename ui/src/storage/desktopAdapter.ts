/*
 * Storage inside the desktop shell: every operation but `getAll` is exactly
 * one host command; findRows and sumRows read by period or key, so that
 * what they answer follows the query, not the length of the history. Rows,
 * changes, filters, id lists and backups travel as one JSON text each, a
 * batch's steps as part of the call itself; answers that carry data are JSON
 * documents, parsed once. Nothing is retried, and a host failure reaches the
 * caller as the host's own text.
 *
 * `getAll` answers from a replica of each collection read whole, which the
 * host's change journal keeps equal to what get_all would answer: before a
 * collection is handed out, every replica is brought up to date with one
 * `changes_since` (or read whole when the journal says so). The calls of one
 * turn share that one crossing.
 */
import { CollectionReplica, type CompactRows, expandRows, type RowChanges } from './collectionReplica.ts';
import { assertAllowedCollection, assertAllowedSteps, type Collection } from './collections.ts';
import { callHostCommand, callHostJson, type HostArgs } from './hostBridge.ts';
import type { BackupData, CashTotals, DateCounts, FindQuery, Row, StorageAdapter, SumGroup, SumQuery, WriteStep } from './storageAdapter.ts';
import type { BarberStatementLines, BarberStatementQuery, CustomerRankQuery, CustomerRanking, VisitSumGroup, VisitSumQuery } from './storageAdapter.ts';
import type { OwedBalanceQuery, OwedBalances, OwedCollection } from './storageAdapter.ts';

async function send(name: string, args: HostArgs): Promise<void> {
  await callHostCommand(name, args);
}

async function fetchParsed<T>(name: string, args: HostArgs): Promise<T> {
  return (await callHostJson(name, args)) as T;
}

interface JournalPosition {
  readonly epoch: number;
  readonly seq: number;
}

type ChangesAnswer = JournalPosition &
  ({ readonly reload: true } | { readonly reload?: undefined; readonly changes: Readonly<Record<string, RowChanges>> });

interface CollectionsAnswer extends JournalPosition {
  readonly collections: Readonly<Record<string, CompactRows>>;
}

/** The one collection the journal does not follow: it has no id. */
const unjournaled: ReadonlySet<Collection> = new Set(['application_settings']);

/** The collections one crossing brings up to date; closed when it is sent. */
interface Batch {
  readonly wanted: Set<Collection>;
  readonly done: Promise<void>;
}

/**
 * One read per collection, all sent at once: the window's bridge carries
 * several answers of tens of megabytes far faster than one of hundreds.
 */
function readWhole(names: readonly Collection[]): Promise<CollectionsAnswer[]> {
  return Promise.all(names.map((name) => fetchParsed<CollectionsAnswer>('read_collections', { collections: JSON.stringify([name]) })));
}

export class DesktopAdapter implements StorageAdapter {
  private readonly replicas = new Map<Collection, CollectionReplica>();
  /** Where the journal stood when every held replica was last brought up to date. */
  private position: JournalPosition | null = null;
  private open: Batch | null = null;
  private last: Promise<void> = Promise.resolve();

  assertAllowed(collection: string): asserts collection is Collection {
    assertAllowedCollection(collection);
  }

  initialize(): Promise<void> {
    return send('init_db', {});
  }

  async getAll(collection: string): Promise<Row[]> {
    this.assertAllowed(collection);
    if (unjournaled.has(collection)) return fetchParsed('get_all', { collection });
    await this.upToDate(collection);
    const replica = this.replicas.get(collection);
    if (replica === undefined) throw new Error(`The host did not send the collection ${collection}`);
    return replica.allRows();
  }

  /**
   * A collection not held is read without a replica: a backup of twenty
   * years would otherwise keep every visit, line and cash row in the page
   * for the rest of the session.
   */
  async readAll(collection: string): Promise<Row[]> {
    this.assertAllowed(collection);
    if (unjournaled.has(collection) || this.replicas.has(collection)) return this.getAll(collection);
    const [answer] = await readWhole([collection]);
    const whole = answer?.collections[collection];
    if (whole === undefined) throw new Error(`The host did not send the collection ${collection}`);
    return [...expandRows(whole).rows];
  }

  /**
   * Joins the batch not yet sent, or opens one. A batch goes after the one
   * before it has settled and after every call of this turn has joined, so
   * it sees every write whose answer its callers have seen.
   */
  private upToDate(collection: Collection): Promise<void> {
    if (this.open === null) {
      const wanted = new Set<Collection>();
      const previous = this.last;
      const done = (async () => {
        await previous.catch(() => undefined);
        this.open = null;
        await this.sync(wanted);
      })();
      this.open = { wanted, done };
      this.last = done;
    }
    this.open.wanted.add(collection);
    return this.open.done;
  }

  private async sync(wanted: Set<Collection>): Promise<void> {
    // The collections not held are asked for with the changes, not after them: the host answers
    // in order of asking, so each is read after the changes' position and the next crossing's
    // replay of the changes between leaves it as it is.
    const missing = [...wanted].filter((name) => !this.replicas.has(name));
    const changes =
      this.position !== null && this.replicas.size > 0
        ? fetchParsed<ChangesAnswer>('changes_since', { epoch: this.position.epoch, seq: this.position.seq })
        : null;
    const reads = readWhole(missing);
    const settled = reads.catch(() => undefined);
    if (changes !== null) {
      const answer = await changes.catch(async (error: unknown) => {
        await settled;
        throw error;
      });
      if (answer.reload === true) {
        // A new epoch: every held collection is read again, in it.
        await settled;
        const all = new Set([...wanted, ...this.replicas.keys()]);
        this.replicas.clear();
        this.position = null;
        return this.hold([...all], await readWhole([...all]));
      }
      for (const [name, rows] of Object.entries(answer.changes)) this.replicas.get(name as Collection)?.apply(rows);
      this.position = { epoch: answer.epoch, seq: answer.seq };
    }
    this.hold(missing, await reads);
  }

  /** Whole collections just read, held from now on; the first ones read set the position. */
  private hold(names: readonly Collection[], answers: readonly CollectionsAnswer[]): void {
    // One read in another epoch than the held ones makes the next crossing a reload.
    const first = answers[0];
    if (this.replicas.size === 0 && first !== undefined) this.position = { epoch: first.epoch, seq: first.seq };
    names.forEach((name, k) => {
      const whole = answers[k]?.collections[name];
      if (whole !== undefined) this.replicas.set(name, new CollectionReplica(expandRows(whole)));
    });
  }

  async getById(collection: string, id: string): Promise<Row | string | null> {
    this.assertAllowed(collection);
    return fetchParsed('get_by_id', { collection, id });
  }

  async insert(collection: string, row: Row): Promise<void> {
    this.assertAllowed(collection);
    return send('insert_row', { collection, json: JSON.stringify(row) });
  }

  async update(collection: string, id: string, changes: Row): Promise<void> {
    this.assertAllowed(collection);
    return send('update_row', { collection, id, json: JSON.stringify(changes) });
  }

  async delete(collection: string, id: string): Promise<void> {
    this.assertAllowed(collection);
    return send('delete_row', { collection, id });
  }

  async query(collection: string, filter: Row): Promise<Row[]> {
    this.assertAllowed(collection);
    return fetchParsed('query_rows', { collection, filter: JSON.stringify(filter) });
  }

  async findRows(collection: string, query: FindQuery): Promise<Row[]> {
    this.assertAllowed(collection);
    return fetchParsed('find_rows', { collection, query: JSON.stringify(query) });
  }

  async sumRows(collection: string, query: SumQuery): Promise<SumGroup[]> {
    this.assertAllowed(collection);
    return fetchParsed('sum_rows', { collection, query: JSON.stringify(query) });
  }

  sumVisits(query: VisitSumQuery): Promise<VisitSumGroup[]> {
    return fetchParsed('sum_visits', { query: JSON.stringify(query) });
  }

  rankCustomers(query: CustomerRankQuery): Promise<CustomerRanking> {
    return fetchParsed('rank_customers', { query: JSON.stringify(query) });
  }

  barberStatement(query: BarberStatementQuery): Promise<BarberStatementLines> {
    return fetchParsed('barber_statement', { query: JSON.stringify(query) });
  }

  owedBalances(collection: OwedCollection, query: OwedBalanceQuery): Promise<OwedBalances> {
    return fetchParsed('owed_balances', { collection, query: JSON.stringify(query) });
  }

  cashTotals(before: string | null): Promise<CashTotals> {
    return fetchParsed('cash_totals', { before });
  }

  prepareKeptTotals(): Promise<void> {
    return send('prepare_kept_totals', {});
  }

  getAppointmentDateCounts(from: string, to: string): Promise<DateCounts> {
    return fetchParsed('appointment_date_counts', { from, to });
  }

  /** One write_batch: the steps travel as they are, inside the call's own JSON. */
  async writeBatch(steps: readonly WriteStep[]): Promise<void> {
    assertAllowedSteps(steps);
    return send('write_batch', { steps });
  }

  async bulkInsert(collection: string, rows: readonly Row[]): Promise<void> {
    this.assertAllowed(collection);
    return send('bulk_insert', { collection, json: JSON.stringify(rows) });
  }

  async bulkDelete(collection: string, ids: readonly string[]): Promise<void> {
    this.assertAllowed(collection);
    return send('bulk_delete', { collection, json: JSON.stringify(ids) });
  }

  async clear(collection: string): Promise<void> {
    this.assertAllowed(collection);
    return send('clear_collection', { collection });
  }

  restore(data: BackupData): Promise<void> {
    return send('restore_backup', { json: JSON.stringify(data) });
  }

  loadDemoScenario(): Promise<void> {
    return send('load_demo_scenario', {});
  }

  getSetting(key: string): Promise<string | null> {
    return fetchParsed('get_setting', { key });
  }

  setSetting(key: string, value: string): Promise<void> {
    return send('set_setting', { key, value });
  }
}
