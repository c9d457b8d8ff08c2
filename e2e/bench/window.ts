/*
 * The real window on an empty database, five and twenty busy years, in one
 * run: seconds to the sign-in keypad (on the page's own clock, the splash
 * clicked away as soon as it shows, so its minimum time does not hide the
 * data's), from the PIN to the dashboard, every sidebar page from the click
 * to its content, a booking opened and saved, a checkout opened and
 * confirmed, one character typed into the customers search and into the
 * booking dialog's customer picker, the barbers' and the customers'
 * summaries over all time, and the memory of the program's processes (the
 * program and the WebKit processes it started) after all of it. Each figure is printed beside the empty
 * database's, with the ratio and the difference. A benchmark: nothing here
 * passes or fails on time.
 *
 * A page counts as shown when its title is there and no loading line is,
 * measured in the page from the click to the frame after (a full repaint
 * costs about 200 ms under Xvfb, on every database alike). Every database
 * gets the same day of work first: 60 visits today at one barber with one
 * service line each. A step that passes the memory cap or the time limit is
 * given up, and the program started again for the steps after it. Every
 * step is timed in each of three rounds (KAVELO_BENCH_ROUNDS), and its
 * shortest time kept, and the empty database is measured again at the end:
 * the machine is shared.
 *
 *   bench/history.sh once (it makes build/bench/history-datasets), then
 *   cd e2e && node --import tsx bench/window.ts
 *
 * KAVELO_BENCH_MEMORY_CAP_MB (default 4500) and KAVELO_BENCH_STEP_LIMIT_S
 * (default 120) bound each step. For a quicker look at a few figures,
 * KAVELO_BENCH_DATABASES (say "empty,twenty") picks the databases and
 * KAVELO_BENCH_PAGES (say "cash,closing") the sidebar pages, leaving out
 * the booking, checkout and search unless it names "actions".
 */
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { type App, launchApp } from '../harness.ts';
import { pinConfig } from '../pageActions.ts';

const datasets = resolve(import.meta.dirname, '..', '..', 'build', 'bench', 'history-datasets');
const listed = (name: string): string[] | null => process.env[name]?.split(',').map((item) => item.trim()) ?? null;
const chosenDatabases = listed('KAVELO_BENCH_DATABASES');
const chosenPages = listed('KAVELO_BENCH_PAGES');
const allDatabases = [
  ['empty', 'empty database'],
  ['five', 'five busy years'],
  ['twenty', 'twenty busy years'],
] as const;
// The empty database is the baseline: it is always measured.
const databases = allDatabases.filter(([folder]) => folder === 'empty' || chosenDatabases === null || chosenDatabases.includes(folder));
const memoryCapMb = Number(process.env['KAVELO_BENCH_MEMORY_CAP_MB'] ?? 4500);
const stepLimitMs = Number(process.env['KAVELO_BENCH_STEP_LIMIT_S'] ?? 120) * 1000;
const dayVisits = 60;
/** Each round times every step again and keeps its shortest time. */
const rounds = Number(process.env['KAVELO_BENCH_ROUNDS'] ?? 3);
const dayVisitId = (n: number): string => `bench-v${String(n).padStart(2, '0')}`;

/** A figure: milliseconds or megabytes, or why there is none. */
type Figure = number | 'memory' | 'late' | 'failed';
type Figures = Map<string, Figure>;

/** Resident memory of a process and everything it started, in MB. */
function residentMb(root: number): number {
  const parents = new Map<number, number>();
  const rss = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      parents.set(pid, Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]));
      rss.set(pid, Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0));
    } catch {
      // gone meanwhile
    }
  }
  const within = (pid: number): boolean => {
    for (let p: number | undefined = pid; p !== undefined && p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  let kb = 0;
  for (const [pid, value] of rss) if (within(pid)) kb += value;
  return kb / 1024;
}

function programPid(app: App): number {
  for (const entry of readdirSync('/proc')) {
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === app.programPath) return Number(entry);
    } catch {
      // not ours to read, or gone
    }
  }
  throw new Error('the program is not running');
}

const localDate = (d: Date): string =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

/** The same day of work on every database, the first-run overlays marked done and the owner's PIN known. */
function prepare(db: string): void {
  const today = localDate(new Date());
  const stamp = new Date().toISOString();
  const visits = Array.from({ length: dayVisits }, (_, i) => {
    const id = dayVisitId(i);
    const time = `${String(9 + Math.floor(i / 5)).padStart(2, '0')}:${String((i % 5) * 10).padStart(2, '0')}`;
    // The first ones are in the chair, one for each round's checkout.
    const status = i < rounds ? 'in_progress' : i % 2 ? 'booked' : 'confirmed';
    return `INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, source,
              total_amount, discount, final_amount, created_at)
            VALUES ('${id}', 'bench-c1', 'bench-b1', '${today}', '${time}', 30, '${status}', 'phone', 0, 0, 0, '${stamp}');
            INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate,
              commission_amount, created_at)
            VALUES ('${id}-s', '${id}', 'bench-svc', 'bench-b1', 10000, 40, 4000, '${stamp}');`;
  });
  const sql = `BEGIN;
    INSERT INTO barbers (id, name, commission_rate, pay_model, work_days, created_at)
      VALUES ('bench-b1', 'حلاق القياس', 40, 'commission', '[0,1,2,3,4,5,6]', '${stamp}');
    INSERT INTO services (id, name, price, currency, duration_minutes, created_at)
      VALUES ('bench-svc', 'خدمة القياس', 10000, 'SYP', 30, '${stamp}');
    INSERT INTO customers (id, name, phone, created_at) VALUES ('bench-c1', 'زبون القياس', '0999000111', '${stamp}');
    ${visits.join('\n')}
    INSERT OR REPLACE INTO application_settings (key, value) VALUES ('demo_offer_done', '1'), ('onboarding_done', '1');
    UPDATE users SET pin_hash = '${pinConfig.defaultPin}' WHERE id = 'u-owner';
    COMMIT;`;
  execFileSync('sqlite3', [db], { input: sql });
}

/*
 * In the page: clicks `click` (the first element matching the CSS whose
 * text is `text`, when given) once it is enabled, or types `type` into it,
 * then waits frame by frame until every
 * `present` selector matches, no `absent` one does and main shows no
 * loading text; gives the milliseconds to the frame after, or null past the
 * limit.
 */
const timedScript = `
  const [wanted] = arguments;
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const shown = () => wanted.present.every((css) => document.querySelector(css)) &&
    wanted.absent.every((css) => !document.querySelector(css)) &&
    !(document.querySelector('main')?.textContent ?? '').includes('جارٍ تحميل');
  const target = [...document.querySelectorAll(wanted.click)]
    .find((element) => wanted.text === null || element.textContent.trim() === wanted.text);
  if (!target) throw new Error('nothing to click: ' + wanted.click + ' ' + (wanted.text ?? ''));
  for (const asked = performance.now(); target.disabled; await frame()) {
    if (performance.now() - asked > wanted.limit) throw new Error(wanted.text + ' stays disabled');
  }
  const start = performance.now();
  if (wanted.type === null) target.click();
  else {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(target, wanted.type);
    target.dispatchEvent(new Event('input', { bubbles: true }));
  }
  while (!shown()) {
    if (performance.now() - start > wanted.limit) return null;
    await frame();
  }
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  return performance.now() - start;`;

interface Step {
  /** How messages name the step. */
  readonly label?: string;
  readonly click: string;
  readonly text?: string;
  /** Typed into the clicked field instead of a click. */
  readonly type?: string;
  readonly present: readonly string[];
  readonly absent?: readonly string[];
}

/** What a page shows once it is drawn: its title, and for some pages the rows they are about. */
const pageShown = (page: string): string[] => {
  const root = `main [data-page=${page}]`;
  const rows: Record<string, string> = { appointments: `${root} [data-appointment]` };
  return [`${root} h1`, ...(page in rows ? [rows[page] as string] : [])];
};
const noLoading = ['main [data-testid=loading]'];
/** The summaries over all time, timed after their pages: the page, its summary tab and its all-time preset. */
const allTime = [
  ['barber_statement', 'summary', 'all'],
  ['customer_statement', 'summary', 'all_time'],
] as const;

class Session {
  private app: App | null = null;
  /** The steps after which the program was started again. */
  readonly restartedAfter: string[] = [];
  constructor(private readonly home: string) {}

  /**
   * The program started, signed in and on the dashboard, with the figures
   * of that start; false when the dashboard never showed.
   */
  async start(figures: Figures): Promise<boolean> {
    const app = await launchApp({ env: { XDG_DATA_HOME: this.home } });
    this.app = app;
    await app.driver.manage().setTimeouts({ script: stepLimitMs + 30_000 });
    figures.set('keypad', await app.evaluate<number>(`
      const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
      while (!document.querySelector('[data-testid=keypad]')) {
        document.querySelector('[data-testid=splash]')?.click();
        await frame();
      }
      return performance.now();`));
    const pin = [...pinConfig.defaultPin];
    const last = pin.pop() ?? '';
    // A frame after each key, as a person's presses come: the keypad reads the digits typed before.
    await app.evaluate(`for (const digit of arguments[0]) {
      [...document.querySelectorAll('[data-testid=keypad] button')].find((b) => b.textContent.trim() === digit).click();
      await new Promise((done) => requestAnimationFrame(() => done()));
    }`, pin);
    const signedIn = await this.timed(app, { click: '[data-testid=keypad] button', text: last, present: pageShown('dashboard'), absent: noLoading });
    figures.set('PIN to dashboard', signedIn);
    return typeof signedIn === 'number';
  }

  /** One step timed; when it has no time the program is started again for the next. */
  async measure(step: Step): Promise<Figure> {
    if (this.app === null) throw new Error('not started');
    const took = await this.timed(this.app, step);
    if (typeof took !== 'number') {
      this.restartedAfter.push(step.label ?? step.text ?? step.click);
      await this.close();
      if (!(await this.start(new Map()))) throw new Error('the program no longer reaches its dashboard');
    }
    return took;
  }

  private async timed(app: App, step: Step): Promise<Figure> {
    const pid = programPid(app);
    let watch: NodeJS.Timeout | undefined;
    let late: NodeJS.Timeout | undefined;
    const capped = new Promise<'memory'>((done) => {
      watch = setInterval(() => residentMb(pid) > memoryCapMb && done('memory'), 250);
    });
    // A page whose thread never comes back does not answer the driver either.
    const stuck = new Promise<null>((done) => {
      late = setTimeout(() => done(null), stepLimitMs + 15_000);
    });
    const wanted = { click: step.click, text: step.text ?? null, type: step.type ?? null, present: step.present,
                   absent: step.absent ?? [], limit: stepLimitMs };
    try {
      const took = await Promise.race([app.evaluate<number | null>(timedScript, wanted), capped, stuck]);
      return took ?? 'late';
    } catch (error) {
      console.log(`  ${step.label ?? step.text ?? step.click}: ${String(error).split('\n')[0]}`);
      return 'failed';
    } finally {
      clearInterval(watch);
      clearTimeout(late);
    }
  }

  evaluate<T>(body: string): Promise<T> {
    if (this.app === null) throw new Error('not started');
    return this.app.evaluate<T>(body);
  }

  memoryMb(): number {
    if (this.app === null) throw new Error('not started');
    return residentMb(programPid(this.app));
  }

  async close(): Promise<void> {
    await this.app?.close();
    this.app = null;
  }
}

/** The better of two figures: the shorter time, else the one that has a time. */
const better = (a: Figure | undefined, b: Figure): Figure =>
  typeof a === 'number' && (typeof b !== 'number' || a < b) ? a : typeof b === 'number' || a === undefined ? b : a;

async function measureDatabase(label: string, home: string): Promise<Figures> {
  const figures: Figures = new Map();
  const session = new Session(home);
  const step = async (name: string, s: Step): Promise<void> => {
    // A step that had no time once is not tried again: it would only start the program again.
    if (figures.has(name) && typeof figures.get(name) !== 'number') return;
    figures.set(name, better(figures.get(name), await session.measure(s)));
  };
  const go = (page: string): Step => ({ label: `page ${page}`, click: `[data-testid=sidebar] button[data-page=${page}]`, present: pageShown(page), absent: noLoading });
  const search = 'main [data-page=customers] input[placeholder="بحث بالاسم أو رقم الهاتف..."]';
  const pickerSearch = '[data-testid=customer-picker] input';
  try {
    if (!(await session.start(figures))) {
      console.log(`${label}: the dashboard never showed after signing in`);
      return figures;
    }
    const pages = (await session.evaluate<string[]>(
      `return [...document.querySelectorAll('[data-testid=sidebar] button[data-page]')].map((b) => b.dataset.page);`))
      .filter((page) => chosenPages === null || chosenPages.includes(page));
    for (let round = 0; round < rounds; ++round) {
      console.log(`${label}: round ${round + 1} of ${rounds}`);
      // The dashboard is on screen after signing in: it is timed last, coming back to it.
      for (const page of [...pages.filter((p) => p !== 'dashboard'), 'dashboard']) await step(`page ${page}`, go(page));
      for (const [page, tab, preset] of allTime) {
        if (!pages.includes(page)) continue;
        const root = `main [data-page=${page}]`;
        await session.measure(go(page));
        await session.measure({ click: `${root} button[data-tab=${tab}]`, present: [`${root} [data-testid=statement-summary]`], absent: noLoading });
        await step(`${page} summary all time`, { click: `${root} button[data-preset=${preset}]`, absent: noLoading,
                                                 present: [`${root} button[data-preset=${preset}][aria-pressed=true]`, `${root} [data-testid=statement-summary]`] });
      }
      if (chosenPages !== null && !chosenPages.includes('actions')) continue;

      await session.measure(go('appointments'));
      await step('booking open', { click: '[data-testid=header] button', text: '+ حجز جديد',
                                   present: ['[data-testid=new-booking] [data-testid=service-chooser] button'] });
      await session.measure({ click: '[data-testid=new-booking] [data-testid=service-chooser] button', present: ['[data-testid=booking-summary]'] });
      await step('booking save', { click: '[data-testid=new-booking] button', text: 'تأكيد الحجز',
                                   present: ['main [data-page=appointments] h1'], absent: ['[data-testid=new-booking]'] });
      await session.measure({ click: 'main [data-page=appointments] button', text: '📋 قائمة', present: ['[data-testid=appointment-card]'] });
      const card = `[data-testid=appointment-card][data-appointment=${dayVisitId(round)}]`;
      await step('checkout open', { click: `${card} button`, text: '✓ إنهاء وقبض',
                                    present: ['[data-testid=checkout] [data-testid=checkout-subtotal]'], absent: ['[data-testid=checkout] [data-testid=loading]'] });
      await step('checkout confirm', { click: '[data-testid=checkout] button', text: 'تأكيد القبض وإصدار إيصال',
                                       present: ['[data-testid=receipt]'] });
      await session.measure({ click: '[role=dialog] button', text: 'تم', present: [`${card}[data-status=completed]`] });

      await session.measure(go('customers'));
      await step('customers search keystroke', { click: search, type: 'ز', present: ['main [data-page=customers]'], absent: ['[data-testid=walk-in-card]'] });
      await session.measure({ click: search, type: '', present: ['[data-testid=walk-in-card]'] });
      // The booking dialog's picker, over the same customers: a letter thousands of the long history's names hold
      // and the bench customer's does not, so that the list changes, and the window is drawn again, on every database.
      await session.measure(go('appointments'));
      await session.measure({ click: '[data-testid=header] button', text: '+ حجز جديد', present: ['[data-testid=new-booking]'] });
      await session.measure({ click: '[data-testid=chosen-customer] button', text: 'تغيير', present: [pickerSearch] });
      await step('booking customer search keystroke', { click: pickerSearch, type: 'ح', present: [pickerSearch] });
      await session.measure({ click: '[role=dialog] [data-dialog-close]', present: [], absent: ['[data-testid=new-booking]'] });
    }
    // Let the page settle before reading the memory.
    await new Promise((done) => setTimeout(done, 3000));
    figures.set('memory after every page', session.memoryMb());
    for (const [name, figure] of figures) console.log(`${label}: ${name} ${show(figure, name.startsWith('memory') ? 'MB' : 'ms')}`);
    if (session.restartedAfter.length > 0) {
      console.log(`${label}: started again after ${session.restartedAfter.join(', ')}; the memory is of the steps since the last start`);
    }
  } finally {
    await session.close();
  }
  return figures;
}

function show(figure: Figure | undefined, unit: 'ms' | 'MB'): string {
  if (figure === undefined) return '-';
  if (figure === 'memory') return `over ${memoryCapMb} MB`;
  if (figure === 'late') return `not within ${stepLimitMs / 1000} s`;
  if (figure === 'failed') return 'failed';
  return unit === 'ms' ? `${Math.round(figure)} ms` : `${Math.round(figure)} MB`;
}

function against(figure: Figure | undefined, base: Figure | undefined, unit: string): string {
  if (typeof figure !== 'number' || typeof base !== 'number') return '-';
  const difference = figure - base;
  return `×${(figure / base).toFixed(2)} (${difference >= 0 ? '+' : ''}${Math.round(difference)} ${unit})`;
}

async function measureCopy(root: string, folder: string, label: string): Promise<Figures> {
  const source = join(datasets, folder, 'kavelo_pro.db');
  if (!existsSync(source)) throw new Error(`${source} is missing: run bench/history.sh once first`);
  const db = join(root, folder, 'db');
  const home = join(root, folder, 'home');
  mkdirSync(db, { recursive: true });
  mkdirSync(join(home, 'com.tarnwick.kavelo-pro'), { recursive: true });
  cpSync(source, join(db, 'kavelo_pro.db'));
  prepare(join(db, 'kavelo_pro.db'));
  writeFileSync(join(home, 'com.tarnwick.kavelo-pro', 'db_location.txt'), db);
  try {
    return await measureDatabase(label, home);
  } finally {
    rmSync(join(root, folder), { recursive: true, force: true });
  }
}

const root = mkdtempSync(join(tmpdir(), 'kavelo-window-bench-'));
try {
  const results: Figures[] = [];
  for (const [folder, label] of databases) results.push(await measureCopy(root, folder, label));
  // The empty database once more at the end, its better figures kept: the load of a shared machine drifts during a run.
  const [first, ...longer] = results as [Figures, ...Figures[]];
  const again = await measureCopy(root, 'empty', 'empty database again');
  const empty: Figures = new Map([...first].map(([name, figure]) => [name, better(again.get(name), figure)]));
  const others = databases.slice(1);

  console.log(`\n| what | ${databases.map(([, label]) => label).join(' | ')} | ${others.map(([folder]) => `${folder} against empty`).join(' | ')} |`);
  console.log(`|${'---|'.repeat(1 + databases.length + others.length)}`);
  for (const name of empty.keys()) {
    const unit = name.startsWith('memory') ? 'MB' : 'ms';
    const figures = [empty, ...longer].map((f) => show(f.get(name), unit));
    const ratios = longer.map((f) => against(f.get(name), empty.get(name), unit));
    console.log(`| ${name} | ${figures.join(' | ')} | ${ratios.join(' | ')} |`);
  }
} finally {
  rmSync(root, { recursive: true, force: true });
}
