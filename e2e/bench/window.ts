/*
 * The real window on an empty database, five and twenty busy years, in one
 * run: seconds to the sign-in keypad (on the page's own clock, the splash
 * clicked away as soon as it shows, so its minimum time does not hide the
 * data's), from the PIN to the dashboard, every sidebar page from the click
 * to its content, every page that takes a period on each period it offers
 * (the reports, the financial statements' tabs and the HR reports' views on
 * today, this week, this month, all periods where offered and a custom
 * period from 01/01/2000; the barbers' and the customers' summaries and one
 * barber's and one customer's statement on this month, last month and all
 * time, all time being the period from 2000-01-01; the dashboard and the
 * daily closing on yesterday), a booking opened and saved, a checkout
 * opened and confirmed, one character typed into the customers search and
 * into the booking dialog's customer picker, the appointments page's
 * actions (a booking opened and saved, a visit marked arrived, a checkout
 * opened and confirmed) on a day of 20 visits and on a day of 200, and the
 * memory of the program's processes (the program and the WebKit processes
 * it started) after all of it. Each figure is printed beside the empty
 * database's, with the ratio and the difference, and the long day's
 * actions beside the short day's. A benchmark: nothing here passes or
 * fails on time.
 *
 * A page counts as shown when its title is there and no loading line is,
 * measured in the page from the click to the frame after (a full repaint
 * costs about 200 ms under Xvfb, on every database alike). A period is
 * timed on its page freshly opened, from the click on its button (or the
 * date typed) to the frame after its figures show. Every database gets the
 * same days of work first: 60 visits today, 20 tomorrow and 200 the day
 * after, at one barber with one service line each, and is opened by the
 * program once before anything is timed, as a salon's has been, so that no
 * figure times a first start's upgrades. The keypad and the sign-in are
 * timed at a start for each round (the rounds after the first once the
 * memory is read). The first round's long periods (all time, all periods,
 * from 01/01/2000) come a few seconds after start-up, while the host still
 * builds the totals of the whole history: they are also printed apart. The
 * one barber and the one customer are those with the most visits. A step that passes the
 * memory cap or the time limit is given up ("over ..."), and the program
 * started again for the steps after it. Every step is timed in each of
 * three rounds (KAVELO_BENCH_ROUNDS), and its shortest time kept, but for a
 * step that took more than ten seconds, and the empty database is measured
 * again at the end: the machine is shared.
 *
 *   bench/history.sh (it makes build/bench/history-datasets, whose
 *   histories end yesterday: made again on another day), then
 *   cd e2e && node --import tsx bench/window.ts
 *
 * KAVELO_BENCH_MEMORY_CAP_MB (default 4500) and KAVELO_BENCH_STEP_LIMIT_S
 * (default 120) bound each step. For a quicker look at a few figures,
 * KAVELO_BENCH_DATABASES (say "empty,twenty") picks the databases and
 * KAVELO_BENCH_PAGES (say "cash,closing") the sidebar pages, with their
 * periods, leaving out the booking, checkout and search unless it names
 * "actions", and the days of 20 and 200 visits unless it names "long-day".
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
/** Each round times every step again and keeps its shortest time, but for a step slower than retimedBelowMs. */
const rounds = Number(process.env['KAVELO_BENCH_ROUNDS'] ?? 3);
const retimedBelowMs = 10_000;
const chosen = (part: string): boolean => chosenPages === null || chosenPages.includes(part);
const dayVisitId = (n: number): string => `bench-v${String(n).padStart(2, '0')}`;
/** The visits of the two days after today: a short day, then a long one. */
const longDays = [20, 200] as const;
const longDayVisitId = (count: number, n: number): string => `bench-d${count}-v${String(n).padStart(3, '0')}`;
const longDayStep = (count: number) => (action: string): string => `${action}, day of ${count}`;

/** A figure: milliseconds or megabytes, or why there is none. */
type Figure = number | 'memory' | 'late' | 'failed';
type Figures = Map<string, Figure>;

/** Resident memory of a process and of each process it started, by name, in MB. */
function residentByProcess(root: number): Map<string, number> {
  const parents = new Map<number, number>();
  const rss = new Map<number, number>();
  const names = new Map<number, string>();
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      parents.set(pid, Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]));
      rss.set(pid, Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0));
      names.set(pid, /^Name:\s+(.*)$/m.exec(status)?.[1] ?? String(pid));
    } catch {
      // gone meanwhile
    }
  }
  const within = (pid: number): boolean => {
    for (let p: number | undefined = pid; p !== undefined && p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  const mb = new Map<string, number>();
  for (const [pid, kb] of rss) {
    const name = names.get(pid) ?? String(pid);
    if (within(pid)) mb.set(name, (mb.get(name) ?? 0) + kb / 1024);
  }
  return mb;
}

/** The processes' memory in all. */
const totalMb = (processes: Map<string, number>): number => [...processes.values()].reduce((sum, mb) => sum + mb, 0);

/** Resident memory of a process and everything it started, in MB. */
const residentMb = (root: number): number => totalMb(residentByProcess(root));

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

/** The local date `days` days from today, as the program counts days. */
function dayFromToday(days: number): string {
  const now = new Date();
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}
/** A date as the date fields show it. */
const shownDate = (date: string): string => date.split('-').reverse().join('/');
const today = dayFromToday(0);
const yesterday = dayFromToday(-1);
const customFrom = '01/01/2000';

/** What the steps of one database ask for: its busiest barber and customer, and yesterday's visits. */
interface Facts {
  readonly barber: string;
  readonly customerPhone: string;
  readonly yesterdayVisits: number;
}

/**
 * A day's visits at the bench's barber, spread from 09:00 over twelve hours:
 * the first ones in the chair, one for each round's checkout, the rest booked
 * or confirmed.
 */
function dayOfVisits(date: string, count: number, idOf: (n: number) => string, stamp: string): string {
  return Array.from({ length: count }, (_, i) => {
    const id = idOf(i);
    const minutes = Math.floor((i * 720) / count);
    const time = `${String(9 + Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
    const status = i < rounds ? 'in_progress' : i % 2 ? 'booked' : 'confirmed';
    return `INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, source,
              total_amount, discount, final_amount, created_at)
            VALUES ('${id}', 'bench-c1', 'bench-b1', '${date}', '${time}', 30, '${status}', 'phone', 0, 0, 0, '${stamp}');
            INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate,
              commission_amount, created_at)
            VALUES ('${id}-s', '${id}', 'bench-svc', 'bench-b1', 10000, 40, 4000, '${stamp}');`;
  }).join('\n');
}

/** The same days of work on every database, the first-run overlays marked done and the owner's PIN known. */
function prepare(db: string): Facts {
  const stamp = new Date().toISOString();
  const days = [
    dayOfVisits(today, 60, dayVisitId, stamp),
    ...longDays.map((count, n) => dayOfVisits(dayFromToday(n + 1), count, (i) => longDayVisitId(count, i), stamp)),
  ];
  const sql = `BEGIN;
    INSERT INTO barbers (id, name, commission_rate, pay_model, work_days, created_at)
      VALUES ('bench-b1', 'حلاق القياس', 40, 'commission', '[0,1,2,3,4,5,6]', '${stamp}');
    INSERT INTO services (id, name, price, currency, duration_minutes, created_at)
      VALUES ('bench-svc', 'خدمة القياس', 10000, 'SYP', 30, '${stamp}');
    INSERT INTO customers (id, name, phone, created_at) VALUES ('bench-c1', 'زبون القياس', '0999000111', '${stamp}');
    ${days.join('\n')}
    INSERT OR REPLACE INTO application_settings (key, value) VALUES ('demo_offer_done', '1'), ('onboarding_done', '1');
    UPDATE users SET pin_hash = '${pinConfig.defaultPin}' WHERE id = 'u-owner';
    COMMIT;`;
  execFileSync('sqlite3', [db], { input: sql });
  const [barber = '', customerPhone = '', visits = '0'] = execFileSync('sqlite3', [db], {
    encoding: 'utf8',
    input: `SELECT b.name FROM appointment_services AS l JOIN barbers AS b ON b.id = l.barber_id
              GROUP BY l.barber_id ORDER BY count(*) DESC, l.barber_id LIMIT 1;
            SELECT c.phone FROM appointments AS a JOIN customers AS c ON c.id = a.customer_id
              WHERE a.customer_id != 'walk_in' GROUP BY a.customer_id ORDER BY count(*) DESC, a.customer_id LIMIT 1;
            SELECT count(*) FROM appointments WHERE date = '${yesterday}';`,
  }).trim().split('\n');
  return { barber, customerPhone, yesterdayVisits: Number(visits) };
}

/*
 * In the page: clicks `click` (the first element matching the CSS whose
 * text is `text`, when given) once it is enabled, or types `type` into it,
 * then waits frame by frame until every `present` selector matches, no
 * `absent` one does, the first match of each of `texts` reads its text (an
 * input's value) and main shows no loading text; gives the milliseconds to
 * the frame after, or null past the limit.
 */
const timedScript = `
  const [wanted] = arguments;
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const reads = (css, text) => {
    const element = document.querySelector(css);
    return element !== null && (element instanceof HTMLInputElement ? element.value : element.textContent).trim() === text;
  };
  const shown = () => wanted.present.every((css) => document.querySelector(css)) &&
    wanted.absent.every((css) => !document.querySelector(css)) &&
    wanted.texts.every(([css, text]) => reads(css, text)) &&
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
  // The page draws its answer after this turn: the page the event left is not looked at.
  await new Promise((done) => setTimeout(done, 0));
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
  /** Selectors whose first match must read the text given. */
  readonly texts?: readonly (readonly [string, string])[];
}

const pageRoot = (page: string): string => `main [data-page=${page}]`;
/** What a page shows once it is drawn: its title, and for some pages the rows they are about. */
const pageShown = (page: string): string[] => {
  const rows: Record<string, string> = { appointments: `${pageRoot(page)} [data-appointment]` };
  return [`${pageRoot(page)} h1`, ...(page in rows ? [rows[page] as string] : [])];
};
const noLoading = ['main [data-testid=loading]'];
const go = (page: string): Step => ({ label: `page ${page}`, click: `[data-testid=sidebar] button[data-page=${page}]`, present: pageShown(page), absent: noLoading });
const dateField = '[data-testid=date-navigator] input';
/** The header's day back on today, and today's visits read again. */
const onToday: readonly Step[] = [
  { label: 'back to today', click: '[data-testid=date-navigator] button', text: 'اليوم', present: [], texts: [[dateField, shownDate(today)]] },
  { ...go('appointments'), present: [...pageShown('appointments'), `[data-appointment=${dayVisitId(0)}]`] },
];

/** A figure over one of a page's periods: timed on the page freshly opened, after its setup. */
interface PeriodStep {
  readonly name: string;
  readonly page: string;
  /** Untimed, on the page just opened. */
  readonly setup: readonly Step[];
  readonly timed: Step;
  /** Untimed, after the timed step. */
  readonly after?: readonly Step[];
}

/** The period buttons of the reports, the financial statements and the HR reports, and a custom period from 01/01/2000. */
function selectorPeriods(page: string, view: string, setup: readonly Step[], shows: readonly string[], offersAll: boolean): PeriodStep[] {
  const selector = `${pageRoot(page)} [data-testid=period-selector]`;
  const name = (period: string): string => [page, view, period].filter((part) => part !== '').join(' ');
  const button = (key: string): Step => ({
    click: `${selector} button[data-period=${key}]`, present: [`${selector} button[data-period=${key}][aria-pressed=true]`, ...shows], absent: noLoading,
  });
  const periods: readonly (readonly [string, string])[] = [
    ['today', 'today'], ['week', 'this week'], ['month', 'this month'], ...(offersAll ? [['all', 'all periods'] as const] : []),
  ];
  return [
    // This month is where the page opens: it is timed coming from today.
    ...periods.map(([key, label]) => ({ name: name(label), page, setup: key === 'month' ? [...setup, button('today')] : setup, timed: button(key) })),
    {
      name: name(`from ${customFrom}`),
      page,
      setup: [...setup, { click: `${selector} button[data-period=custom]`, present: [`${pageRoot(page)} [data-testid=custom-period]`], absent: noLoading }],
      timed: { click: `${pageRoot(page)} [data-testid=custom-period] input`, type: customFrom, present: [...shows], absent: noLoading },
    },
  ];
}

/** A statement's period buttons; the page opens on the first, which is timed coming from the second. */
function presetPeriods(page: string, view: string, setup: readonly Step[], shows: readonly string[],
                       presets: readonly (readonly [string, string])[]): PeriodStep[] {
  const button = (key: string): Step => ({
    click: `${pageRoot(page)} button[data-preset=${key}]`, present: [`${pageRoot(page)} button[data-preset=${key}][aria-pressed=true]`, ...shows], absent: noLoading,
  });
  const second = presets[1]?.[0] ?? '';
  return presets.map(([key, label], n) => ({
    name: `${page} ${view} ${label}`, page, setup: n === 0 ? [...setup, button(second)] : setup, timed: button(key),
  }));
}

/** The page on yesterday, the history's last day, moved to with the header's previous-day button. */
function dayBefore(page: string, shows: readonly string[], texts: readonly (readonly [string, string])[]): PeriodStep {
  return {
    name: `${page} yesterday`,
    page,
    setup: [],
    timed: { click: '[data-testid=date-navigator] button', text: '› اليوم السابق', present: shows, absent: noLoading,
             texts: [[dateField, shownDate(yesterday)], ...texts] },
    after: onToday,
  };
}

/**
 * Every page that takes a period, on each period it offers (as the pages
 * name them: the period selector's buttons, the statements' presets, the
 * header's day).
 */
function periodSteps(facts: Facts): PeriodStep[] {
  const barberPresets = [['this', 'this month'], ['last', 'last month'], ['all', 'all time']] as const;
  const customerPresets = [['this_month', 'this month'], ['last_month', 'last month'], ['all_time', 'all time']] as const;
  const barbers = pageRoot('barber_statement');
  const customers = pageRoot('customer_statement');
  const hr = pageRoot('hr_reports');
  const financial = pageRoot('financial_statements');
  return [
    ...selectorPeriods('reports', '', [], [`${pageRoot('reports')} [data-testid=report-cards]`], false),
    ...['expenses', 'advances', 'debts', 'payables'].flatMap((tab) => selectorPeriods('financial_statements', tab, [
      { click: `${financial} button[data-tab=${tab}]`, present: [`${financial} button[data-tab=${tab}][aria-pressed=true]`], absent: noLoading },
    ], [], true)),
    ...selectorPeriods('hr_reports', 'aggregate', [], [`${hr} [data-testid=hr-aggregate]`], true),
    ...selectorPeriods('hr_reports', 'one barber', [
      { click: `${hr} button`, text: '👤 فردي — حلاق واحد', present: [`${hr} select`], absent: noLoading },
    ], [`${hr} select`], true),
    ...presetPeriods('barber_statement', 'summary', [
      { click: `${barbers} button[data-tab=summary]`, present: [`${barbers} [data-testid=statement-summary]`], absent: noLoading },
    ], [`${barbers} [data-testid=statement-summary]`], barberPresets),
    ...presetPeriods('barber_statement', 'one barber', [
      { click: `${barbers} button[data-barber="${facts.barber}"]`, present: [`${barbers} [data-testid=outstanding-due]`], absent: noLoading },
    ], [`${barbers} [data-testid=outstanding-due]`], barberPresets),
    ...presetPeriods('customer_statement', 'summary', [], [`${customers} [data-testid=statement-summary]`], customerPresets),
    ...presetPeriods('customer_statement', 'one customer', [
      { click: `${customers} button[data-tab=individual]`, present: [`${customers} [data-testid=customer-picker]`] },
      { click: `${customers} input[type=search]`, type: facts.customerPhone, present: [`${customers} [data-testid=customer-picker] button`] },
      { click: `${customers} [data-testid=customer-picker] button`, present: [`${customers} [data-testid=customer-statement]`], absent: noLoading },
    ], [`${customers} [data-testid=customer-statement]`], customerPresets),
    dayBefore('dashboard', pageShown('dashboard'), [[`${pageRoot('dashboard')} [data-card="مواعيد اليوم"] [data-value]`, String(facts.yesterdayVisits)]]),
    dayBefore('closing', [`${pageRoot('closing')} [data-testid=closing-date]`], []),
  ];
}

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
                     absent: step.absent ?? [], texts: step.texts ?? [], limit: stepLimitMs };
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

  /** The program's processes by name, in MB. */
  memoryByProcess(): Map<string, number> {
    if (this.app === null) throw new Error('not started');
    return residentByProcess(programPid(this.app));
  }

  async close(): Promise<void> {
    await this.app?.close();
    this.app = null;
  }
}

/** A period step over the whole history or from 2000. */
const longPeriod = (name: string): boolean => / (all time|all periods|from \S+)$/.test(name);

/** The better of two figures: the shorter time, else the one that has a time. */
const better = (a: Figure | undefined, b: Figure): Figure =>
  typeof a === 'number' && (typeof b !== 'number' || a < b) ? a : typeof b === 'number' || a === undefined ? b : a;

async function measureDatabase(label: string, home: string, facts: Facts): Promise<Figures> {
  const figures: Figures = new Map();
  const session = new Session(home);
  /**
   * False for a step that passed the memory cap or the time limit once (trying it again would only start the
   * program again) or took long; one that failed is tried again, as the driver sometimes fails after a heavy step.
   */
  const timedAgain = (name: string): boolean => {
    const figure = figures.get(name);
    return figure === undefined || figure === 'failed' || (typeof figure === 'number' && figure < retimedBelowMs);
  };
  const step = async (name: string, s: Step): Promise<void> => {
    if (timedAgain(name)) figures.set(name, better(figures.get(name), await session.measure(s)));
  };
  const period = async (p: PeriodStep): Promise<void> => {
    if (!timedAgain(p.name)) return;
    // Away and back, so that the page opens afresh on its own first period.
    const opened = p.page === 'dashboard' ? [go('dashboard')] : [go('dashboard'), go(p.page)];
    for (const s of [...opened, ...p.setup]) {
      if (typeof (await session.measure(s)) !== 'number') {
        console.log(`  ${p.name}: not timed in this round, a step before it had no time`);
        return;
      }
    }
    await step(p.name, { ...p.timed, label: p.name });
    for (const s of p.after ?? []) await session.measure(s);
  };
  /** A booking opened and saved, a visit marked arrived, a checkout opened and confirmed, on the day on screen. */
  const dayActions = async (name: (action: string) => string, checkedOut: string, arriving: string): Promise<void> => {
    await step(name('booking open'), { click: '[data-testid=header] button', text: '+ حجز جديد',
                                       present: ['[data-testid=new-booking] [data-testid=service-chooser] button'] });
    await session.measure({ click: '[data-testid=new-booking] [data-testid=service-chooser] button', present: ['[data-testid=booking-summary]'] });
    await step(name('booking save'), { click: '[data-testid=new-booking] button', text: 'تأكيد الحجز',
                                       present: ['main [data-page=appointments] h1'], absent: ['[data-testid=new-booking]'] });
    await session.measure({ click: 'main [data-page=appointments] button', text: '📋 قائمة', present: ['[data-testid=appointment-card]'] });
    const card = (id: string): string => `[data-testid=appointment-card][data-appointment=${id}]`;
    await step(name('mark arrived'), { click: `${card(arriving)} button`, text: 'حضر الزبون', present: [`${card(arriving)}[data-status=arrived]`] });
    await step(name('checkout open'), { click: `${card(checkedOut)} button`, text: '✓ إنهاء وقبض',
                                        present: ['[data-testid=checkout] [data-testid=checkout-subtotal]'], absent: ['[data-testid=checkout] [data-testid=loading]'] });
    await step(name('checkout confirm'), { click: '[data-testid=checkout] button', text: 'تأكيد القبض وإصدار إيصال',
                                           present: ['[data-testid=receipt]'] });
    await session.measure({ click: '[role=dialog] button', text: 'تم', present: [`${card(checkedOut)}[data-status=completed]`] });
  };
  const search = 'main [data-page=customers] input[placeholder="بحث بالاسم أو رقم الهاتف..."]';
  const pickerSearch = '[data-testid=customer-picker] input';
  /** The program started again, its keypad and sign-in timed, the better figures kept. */
  const start = async (): Promise<boolean> => {
    const started: Figures = new Map();
    const shown = await session.start(started);
    for (const [name, figure] of started) figures.set(name, better(figures.get(name), figure));
    return shown;
  };
  const firstRound: Figures = new Map();
  try {
    // A salon's database has been opened by the program before: a first start's upgrades are not timed.
    const first = new Session(home);
    await first.start(new Map());
    await first.close();
    if (!(await start())) {
      console.log(`${label}: the dashboard never showed after signing in`);
      return figures;
    }
    const pages = (await session.evaluate<string[]>(
      `return [...document.querySelectorAll('[data-testid=sidebar] button[data-page]')].map((b) => b.dataset.page);`))
      .filter(chosen);
    const periods = periodSteps(facts).filter((p) => pages.includes(p.page));
    for (let round = 0; round < rounds; ++round) {
      console.log(`${label}: round ${round + 1} of ${rounds}`);
      // Every round starts from the dashboard, as the first does after signing in: it is timed last, coming back to it.
      await session.measure(go('dashboard'));
      for (const page of [...pages.filter((p) => p !== 'dashboard'), 'dashboard']) await step(`page ${page}`, go(page));
      for (const p of periods) {
        await period(p);
        // The first round's long periods come a few seconds after start-up, while the totals of the whole
        // history are still being built: kept apart, the better figures of the rounds after it beside them.
        if (round === 0 && longPeriod(p.name) && figures.has(p.name)) firstRound.set(`${p.name}, first round`, figures.get(p.name) as Figure);
      }

      if (chosen('actions')) {
        await session.measure(go('appointments'));
        await dayActions((action) => action, dayVisitId(round), dayVisitId(rounds + round));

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

      if (chosen('long-day')) {
        for (const [n, count] of longDays.entries()) {
          await session.measure(go('appointments'));
          await session.measure({ label: `the day of ${count}`, click: dateField, type: shownDate(dayFromToday(n + 1)),
                                  present: [`[data-appointment=${longDayVisitId(count, 0)}]`] });
          await dayActions(longDayStep(count), longDayVisitId(count, round), longDayVisitId(count, rounds + round));
        }
        for (const s of onToday) await session.measure(s);
      }
    }
    for (const p of periods) if (!figures.has(p.name)) figures.set(p.name, 'failed');
    // Let the page settle before reading the memory.
    await new Promise((done) => setTimeout(done, 3000));
    const processes = session.memoryByProcess();
    figures.set('memory after every page', totalMb(processes));
    for (const [name, mb] of processes) figures.set(`memory after every page: ${name}`, mb);
    for (const [name, figure] of firstRound) figures.set(name, figure);
    // The keypad and the sign-in once more in each further round, the program started again.
    for (let round = 1; round < rounds; ++round) {
      await session.close();
      if (!(await start())) break;
    }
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
  if (figure === 'late') return `over ${stepLimitMs / 1000} s`;
  if (figure === 'failed') return 'failed';
  return unit === 'ms' ? `${Math.round(figure)} ms` : `${Math.round(figure)} MB`;
}

function against(figure: Figure | undefined, base: Figure | undefined, unit: string): string {
  if (typeof figure !== 'number' || typeof base !== 'number') return '-';
  const difference = figure - base;
  return `×${(figure / base).toFixed(2)} (${difference >= 0 ? '+' : ''}${Math.round(difference)} ${unit})`;
}

/** The dataset's database, or why it cannot be measured: missing, or its history does not end yesterday. */
function dataset(folder: string): string {
  const source = join(datasets, folder, 'kavelo_pro.db');
  if (!existsSync(source)) throw new Error(`${source} is missing: run bench/history.sh once first`);
  const stamp = join(datasets, folder, 'last-day');
  const lastDay = existsSync(stamp) ? readFileSync(stamp, 'utf8').trim() : 'an unknown day';
  if (lastDay !== yesterday) throw new Error(`${source} ends on ${lastDay}, not yesterday (${yesterday}): run bench/history.sh to make it again`);
  return source;
}

async function measureCopy(root: string, folder: string, label: string): Promise<Figures> {
  const source = dataset(folder);
  const db = join(root, folder, 'db');
  const home = join(root, folder, 'home');
  mkdirSync(db, { recursive: true });
  mkdirSync(join(home, 'com.tarnwick.kavelo-pro'), { recursive: true });
  cpSync(source, join(db, 'kavelo_pro.db'));
  const facts = prepare(join(db, 'kavelo_pro.db'));
  writeFileSync(join(home, 'com.tarnwick.kavelo-pro', 'db_location.txt'), db);
  try {
    return await measureDatabase(label, home, facts);
  } finally {
    rmSync(join(root, folder), { recursive: true, force: true });
  }
}

for (const [folder] of databases) dataset(folder);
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

  // The long day's actions beside the short day's, on each database.
  const [short, long] = longDays;
  const actions = ['booking open', 'booking save', 'mark arrived', 'checkout open', 'checkout confirm'];
  if (empty.has(longDayStep(long)('booking open'))) {
    console.log(`\n| day of ${long} against day of ${short} | ${databases.map(([, label]) => label).join(' | ')} |`);
    console.log(`|${'---|'.repeat(1 + databases.length)}`);
    for (const action of actions) {
      const sides = [empty, ...longer].map((f) => against(f.get(longDayStep(long)(action)), f.get(longDayStep(short)(action)), 'ms'));
      console.log(`| ${action} | ${sides.join(' | ')} |`);
    }
  }
} finally {
  rmSync(root, { recursive: true, force: true });
}
