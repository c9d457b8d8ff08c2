/*
 * The store over the real host: start-up, the refreshes and their
 * normalisation, signing in, the activity log, the settings mirrors.
 */
import { describe, expect, it, vi } from 'vitest';
import { defaultWaTemplates } from '../customers/whatsapp.ts';
import type { DesktopAdapter } from '../storage/desktopAdapter.ts';
import type { Row, StorageAdapter } from '../storage/storageAdapter.ts';
import { defaultPin, hashPin } from '../users/pin.ts';
import { listPageSize, readCashBoxRows } from './cashReads.ts';
import { createAppStore } from './createAppStore.ts';
import { refreshCurrentUser } from './session.ts';
import { quietEnvironment, snapshot, stamp, useRealHost, logOf } from './testHost.ts';
import { defaultWorkingHours } from './workingHours.ts';

const host = useRealHost();

/** The adapter with some operations replaced. */
const adapterWith = (adapter: DesktopAdapter, overrides: Partial<StorageAdapter>): StorageAdapter =>
  Object.assign(Object.create(adapter) as StorageAdapter, overrides);

const user = (id: string, pin: string, extra: Row = {}): Row => ({
  id,
  username: id,
  display_name: `اسم ${id}`,
  pin_hash: pin,
  is_active: true,
  created_at: stamp,
  ...extra,
});

describe('init', () => {
  it('starts a fresh database with its seed, and a second start inserts nothing', async () => {
    const first = host.store();
    await first.getState().init();
    const state = first.getState();
    expect(state).toMatchObject({
      initialized: true,
      demoOfferOpen: true,
      salonName: 'كافيلو برو',
      workingHours: defaultWorkingHours(),
      waTemplates: defaultWaTemplates,
    });
    expect(state.users).toEqual([expect.objectContaining({ username: 'admin', is_active: true })]);
    expect(state.customers).toEqual([expect.objectContaining({ id: 'walk_in', is_vip: false, is_archived: false })]);
    expect(state.services).toHaveLength(6);
    expect(state.exchangeRates.map((row) => row.currency_code).sort()).toEqual(['TRY', 'USD']);

    const before = await snapshot(host.adapter);
    const second = host.store();
    await second.getState().init();
    expect(second.getState().demoOfferOpen).toBe(false);
    expect(await snapshot(host.adapter)).toEqual(before);
  });

  it.each<[string, string | null, boolean]>([
    ['offers the demo again when the services were seeded anew', null, true],
    ['does not offer the demo once the offer was answered', '1', false],
  ])('%s', async (_, offerDone, offered) => {
    await host.store().getState().init();
    await host.adapter.clear('services');
    if (offerDone !== null) await host.adapter.setSetting('demo_offer_done', offerDone);
    const store = host.store();
    await store.getState().init();
    expect(store.getState().demoOfferOpen).toBe(offered);
  });

  it('mirrors the stored settings', async () => {
    const { adapter } = host;
    await adapter.initialize();
    const hours = defaultWorkingHours();
    hours[1] = { closed: true, open: '09:00', close: '21:00' };
    const settings: [string, string][] = [
      ['salon_name', ''],
      ['owner_name', 'أبو أحمد'],
      ['salon_phone', '011 222'],
      ['show_walk_in_on_board', '1'],
      ['salon_working_hours', JSON.stringify([{}, { closed: true }])],
      ['wa_template_reminder', '   '],
      ['wa_template_birthday', ' كل عام وأنت بخير '],
    ];
    for (const [key, value] of settings) await adapter.setSetting(key, value);
    const store = host.store();
    await store.getState().init();
    expect(store.getState()).toMatchObject({
      salonName: 'كافيلو برو',
      ownerName: 'أبو أحمد',
      ownerMobile: '',
      ownerWhatsapp: '',
      salonPhone: '011 222',
      showWalkInOnBoard: true,
      workingHours: hours,
      waTemplates: { ...defaultWaTemplates, birthday: ' كل عام وأنت بخير ' },
    });
  });

  it.each<[string, Partial<StorageAdapter>, string | null]>([
    ['ends with the error when the schema step fails', { initialize: () => Promise.reject('disk full') }, null],
    [
      'goes on when an upgrade fails',
      { getSetting: (key: string) => (key === 'cash_ledger_reconciled_v2' ? Promise.reject('locked') : host.adapter.getSetting(key)) },
      'recomputeCashLedgerClosings failed:',
    ],
  ])('%s', async (_, overrides, consoleText) => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => undefined);
    try {
      const store = createAppStore(adapterWith(host.adapter, overrides), quietEnvironment);
      if (consoleText === null) {
        await expect(store.getState().init()).rejects.toBe('disk full');
        expect(store.getState().initialized).toBe(false);
      } else {
        await store.getState().init();
        expect(store.getState().initialized).toBe(true);
        expect(console).toHaveBeenCalledWith(consoleText, 'locked');
      }
    } finally {
      console.mockRestore();
    }
  });

  it('shows the sign-in screen on the accounts and settings, and reads the working data behind it', async () => {
    const { adapter } = host;
    await adapter.initialize();
    await adapter.setSetting('salon_name', 'صالون النخبة');
    await adapter.insert('customers', { id: 'k1', name: 'سامر', created_at: stamp });
    await adapter.insert('cash_transactions', { id: 'c1', type: 'opening_cash', direction: 'in', amount: 500, amount_syp: 500, date: '2024-03-01', created_at: stamp });
    const read: string[] = [];
    const recording = Object.fromEntries(
      (['getAll', 'query', 'findRows', 'sumRows'] as const).map((method) => {
        const run = adapter[method] as (collection: string, ...rest: unknown[]) => Promise<unknown>;
        return [method, (collection: string, ...rest: unknown[]) => (read.push(collection), run.call(adapter, collection, ...rest))];
      }),
    ) as Partial<StorageAdapter>;
    const store = createAppStore(adapterWith(adapter, recording), quietEnvironment);
    const atSignIn: Record<string, unknown>[] = [];
    store.subscribe((state) => {
      if (!state.initialized || atSignIn.length > 0) return;
      const { users, salonName, customers, workingSetLoaded } = state;
      atSignIn.push({ read: [...read], users: users.length, salonName, customers: customers.length, workingSetLoaded });
    });

    await store.getState().init();

    // Only the seed's small collections are read before the keypad: nothing that grows with the history.
    const seeded = new Set(['users', 'currencies', 'exchange_rates', 'service_categories', 'services', 'expense_categories']);
    expect(atSignIn).toEqual([{ read: expect.any(Array), users: 1, salonName: 'صالون النخبة', customers: 0, workingSetLoaded: false }]);
    expect((atSignIn[0]?.read as string[]).filter((collection) => !seeded.has(collection))).toEqual([]);
    expect(store.getState()).toMatchObject({ workingSetLoaded: true, workingSetFailure: null });
    expect(store.getState().customers.map((row) => row.id).sort()).toEqual(['k1', 'walk_in']);
  });

  it('lets the sign-in screen show when the working data cannot be read, and keeps why', async () => {
    const failing = adapterWith(host.adapter, {
      getAll: (collection: string) => (collection === 'customers' ? Promise.reject('disk full') : host.adapter.getAll(collection)),
    });
    const store = createAppStore(failing, quietEnvironment);
    await expect(store.getState().init()).rejects.toBe('disk full');
    expect(store.getState()).toMatchObject({ initialized: true, workingSetLoaded: false, workingSetFailure: { error: 'disk full' } });
    expect(store.getState().users).toHaveLength(1);
  });
});

describe('refresh', () => {
  const day = '2024-03-01';

  async function fill(adapter: DesktopAdapter): Promise<void> {
    await adapter.initialize();
    await adapter.bulkInsert('users', [
      user('u1', '1', { allowed_pages: ['dashboard', 'hr'] }),
      user('u2', '2', { allowed_pages: 'not json', is_active: false }),
      user('u3', '3', { allowed_pages: '{"a":1}' }),
    ]);
    await adapter.bulkInsert('barbers', [
      { id: 'b1', name: 'سامر', work_days: ['sat'], week_start_day: 0, pay_model: '', created_at: stamp },
      { id: 'b2', name: 'قديم', is_active: false, created_at: stamp },
    ]);
    await adapter.bulkInsert('service_categories', [
      { id: 'k2', name: 'ب', sort_order: 2, created_at: stamp },
      { id: 'k0', name: 'أ', sort_order: 0, created_at: stamp },
    ]);
    await adapter.bulkInsert('services', [
      { id: 's1', name: 'قص', is_active: true, created_at: stamp },
      { id: 's2', name: 'قديم', is_active: false, created_at: stamp },
    ]);
    await adapter.insert('customers', { id: 'c1', name: 'سامي', is_vip: 1, created_at: stamp });
    const appointment = (id: string, date: string, start: string): Row => ({
      id,
      customer_id: 'c1',
      date,
      start_time: start,
      duration_minutes: 30,
      created_at: stamp,
    });
    await adapter.bulkInsert('appointments', [
      appointment('a1', day, '10:30'),
      appointment('a2', '2024-03-02', '08:00'),
      appointment('a3', day, '09:00'),
    ]);
    await adapter.bulkInsert('currencies', [
      { id: 'usd', code: 'USD', name: 'دولار', created_at: stamp },
      { id: 'try', code: 'TRY', name: 'ليرة', created_at: stamp },
    ]);
    await adapter.bulkInsert('exchange_rates', [
      { id: 'r1', currency_code: 'USD', rate: 130, created_at: '2024-01-01T00:00:00.000Z' },
      { id: 'r2', currency_code: 'USD', rate: 150, created_at: '2024-02-01T00:00:00.000Z' },
      { id: 'r3', currency_code: 'TRY', rate: 3, created_at: '2024-01-15T00:00:00.000Z' },
    ]);
    const cash = (id: string, date: string, created: string): Row => ({
      id,
      type: 'other_in',
      direction: 'in',
      date,
      created_at: created,
    });
    await adapter.bulkInsert('cash_transactions', [
      cash('x1', '2024-03-01', '2024-03-01T09:00:00.000Z'),
      cash('x2', '2024-03-02', '2024-03-01T08:00:00.000Z'),
      cash('x3', '2024-03-01', '2024-03-01T11:00:00.000Z'),
    ]);
    await adapter.bulkInsert('activity_log', [
      { id: 'l1', action: 'login', entity_type: 'user', created_at: '2024-03-01T09:00:00.000Z' },
      { id: 'l2', action: 'login', entity_type: 'user', created_at: '2024-03-02T09:00:00.000Z' },
    ]);
    await adapter.delete('customers', 'walk_in');
  }

  it('holds every collection filtered, ordered and normalised, with the walk-in customer put back', async () => {
    await fill(host.adapter);
    const store = host.store();
    await store.getState().setSelectedDate(day);
    await store.getState().refreshAll();
    const state = store.getState();

    expect(state.users.map((row) => [row.id, row.is_active, row.allowed_pages])).toEqual([
      ['u1', true, ['dashboard', 'hr']],
      ['u2', false, undefined],
      ['u3', true, undefined],
    ]);
    expect(state.users[1]).not.toHaveProperty('allowed_pages');
    expect(state.barbers).toEqual([
      expect.objectContaining({
        id: 'b1',
        is_active: true,
        work_days: ['sat'],
        pay_model: 'commission',
        fixed_wage: 0,
        week_start_day: 0,
        annual_leave_days: 14,
      }),
    ]);
    expect(state.serviceCategories.map((row) => row.id)).toEqual(['k0', 'k2']);
    expect(state.services.map((row) => row.id)).toEqual(['s1']);
    expect(state.customers.map((row) => [row.id, row.is_vip, row.is_archived])).toEqual([
      ['c1', true, false],
      ['walk_in', false, false],
    ]);
    expect(await host.adapter.getById('customers', 'walk_in')).toMatchObject({ name: 'زبون غير دائم', visit_count: 0 });
    expect(state.appointments.map((row) => row.id)).toEqual(['a3', 'a1']);
    expect(state.exchangeRates.map((row) => row.id)).toEqual(['r2', 'r3']);
    expect((await readCashBoxRows(host.adapter, 'all', listPageSize)).rows.map((row) => row.id)).toEqual(['x2', 'x3', 'x1']);
    expect((await logOf(store)).map((row) => row.id)).toEqual(['l2', 'l1']);
  });

  it('after a checkout re-reads its six collections and puts the walk-in customer back', async () => {
    await fill(host.adapter);
    const store = host.store();
    await store.getState().setSelectedDate(day);
    await store.getState().refreshAfterCheckout();
    const state = store.getState();
    expect(state.customers.map((row) => [row.id, row.is_vip])).toEqual([
      ['c1', true],
      ['walk_in', false],
    ]);
    expect(state.appointments.map((row) => row.id)).toEqual(['a3', 'a1']);
    expect((await logOf(store)).map((row) => row.id)).toEqual(['l2', 'l1']);
    expect(state.users).toEqual([]);
  });

  it('changing the day reloads its appointments; the same day reads nothing', async () => {
    await fill(host.adapter);
    const store = host.store();
    const query = vi.spyOn(host.adapter, 'query');
    await store.getState().setSelectedDate('2024-03-02');
    expect(store.getState().appointments.map((row) => row.id)).toEqual(['a2']);
    await store.getState().setSelectedDate('2024-03-02');
    expect(query).toHaveBeenCalledTimes(1);
  });
});

describe('signing in', () => {
  const users = [
    user('plain', '1111'),
    user('hashed', hashPin('2222')),
    user('twin', hashPin('2222')),
    user('inactive', hashPin('3333'), { is_active: false }),
    user('empty', ''),
  ];

  it.each<[string, string, string | null]>([
    ['a plain PIN, stored hashed from then on', '1111', 'plain'],
    ['a hashed PIN, the first matching row in read order', '2222', 'hashed'],
    ['the PIN of an inactive account', '3333', null],
    ['an empty PIN against an empty stored value', '', null],
    ['an unknown PIN', '9999', null],
  ])('%s', async (_, pin, signedIn) => {
    const { adapter } = host;
    await adapter.initialize();
    await adapter.bulkInsert('users', users);
    const store = host.store();

    expect(await store.getState().login(pin)).toBe(signedIn !== null);
    const { currentUser } = store.getState();
    const activityLog = await logOf(store);
    if (signedIn === null) {
      expect(currentUser).toBeNull();
      expect(await adapter.getAll('activity_log')).toEqual([]);
      return;
    }
    const stored = (await adapter.getById('users', signedIn)) as Row;
    expect(stored.pin_hash).toBe(hashPin(pin));
    expect(currentUser).toEqual(stored);
    const entry = {
      user_id: signedIn,
      user_name: `اسم ${signedIn}`,
      action: 'login',
      entity_type: 'user',
      entity_id: signedIn,
      details: `اسم ${signedIn}`,
    };
    expect(activityLog).toEqual([expect.objectContaining(entry)]);
    expect(await adapter.getAll('activity_log')).toEqual([expect.objectContaining(entry)]);

    store.getState().navigateTo('appointments', { kind: 'appointments', view: 'list' });
    store.getState().logout();
    expect(store.getState()).toMatchObject({ currentUser: null, currentPage: 'dashboard', navFocus: null });
  });
});

describe('settings setters', () => {
  it.each<[string, (store: ReturnType<typeof host.store>) => Promise<void>, string, string, Record<string, unknown>]>([
    ['an empty salon name', (s) => s.getState().setSalonName('   '), 'salon_name', 'كافيلو برو', { salonName: 'كافيلو برو' }],
    ['a salon name', (s) => s.getState().setSalonName(' صالون النخبة '), 'salon_name', 'صالون النخبة', { salonName: 'صالون النخبة' }],
    ['a contact', (s) => s.getState().setOwnerMobile(' 0933 111 '), 'owner_mobile', '0933 111', { ownerMobile: '0933 111' }],
    ['the walk-in board switch', (s) => s.getState().setShowWalkInOnBoard(true), 'show_walk_in_on_board', '1', { showWalkInOnBoard: true }],
    [
      'working hours',
      (s) => s.getState().setWorkingHours([{ closed: true, open: ' 8:30 ', close: '8.30' }]),
      'salon_working_hours',
      JSON.stringify([{ closed: true, open: '8:30', close: '21:00' }, ...defaultWorkingHours().slice(1)]),
      { workingHours: [{ closed: true, open: '8:30', close: '21:00' }, ...defaultWorkingHours().slice(1)] },
    ],
    [
      'a template, stored as typed',
      (s) => s.getState().setWaTemplate('feedback', ' شكراً {اسم الزبون} '),
      'wa_template_feedback',
      ' شكراً {اسم الزبون} ',
      { waTemplates: { ...defaultWaTemplates, feedback: ' شكراً {اسم الزبون} ' } },
    ],
  ])('%s is stored, mirrored and read back at the next start', async (_, change, key, stored, mirrored) => {
    const store = host.store();
    await store.getState().init();
    await change(store);
    expect(await host.adapter.getSetting(key)).toBe(stored);
    expect(store.getState()).toMatchObject(mirrored);
    const next = host.store();
    await next.getState().init();
    expect(next.getState()).toMatchObject(mirrored);
  });
});

describe('the demo offer', () => {
  it.each<[string, boolean, () => Promise<void>, string | null]>([
    ['declined', false, () => Promise.reject('not asked'), null],
    ['accepted', true, async () => undefined, null],
    ['accepted, but the demo does not load', true, () => Promise.reject('no demo file'), 'no demo file'],
  ])('%s', async (_, load, loadDemoScenario, failure) => {
    const store = createAppStore(adapterWith(host.adapter, { loadDemoScenario }), quietEnvironment);
    await store.getState().init();
    expect(store.getState().demoOfferOpen).toBe(true);

    const closing = store.getState().closeDemoOffer(load);
    if (failure !== null) {
      await expect(closing).rejects.toBe(failure);
      expect(await host.adapter.getSetting('demo_offer_done')).toBeNull();
      expect(store.getState().demoOfferOpen).toBe(true);
      return;
    }
    await closing;
    expect(await host.adapter.getSetting('demo_offer_done')).toBe('1');
    expect(store.getState().demoOfferOpen).toBe(false);
    const logged = (await host.adapter.getAll('activity_log')).map((row) => [row.action, row.entity_type, row.details]);
    expect(logged).toEqual(load ? [['restore', 'system', 'تحميل سيناريو حلب التجريبي']] : []);
  });
});

describe('the onboarding tour', () => {
  it.each<[string, (key: string) => Promise<string | null>, boolean]>([
    ['opens with the first sign-in', (key) => host.adapter.getSetting(key), true],
    ['stays shut once finished', (key) => (key === 'onboarding_done' ? Promise.resolve('1') : host.adapter.getSetting(key)), false],
    ['opens when its setting cannot be read', (key) => (key === 'onboarding_done' ? Promise.reject('locked') : host.adapter.getSetting(key)), true],
  ])('%s, decided with the sign-in itself', async (_, getSetting, opens) => {
    const store = createAppStore(adapterWith(host.adapter, { getSetting }), quietEnvironment);
    await store.getState().init();
    // Every state the screen can draw with a user signed in already knows whether the tour is open.
    const seen: boolean[] = [];
    store.subscribe((state) => state.currentUser !== null && seen.push(state.onboardingOpen));
    expect(await store.getState().login(defaultPin)).toBe(true);
    expect(new Set(seen)).toEqual(new Set([opens]));
  });

  it.each<[string, boolean, string | null, boolean]>([
    ['opens for another account whose settings have not seen it', true, null, true],
    ['stays shut for the same account', false, null, false],
    ['stays shut for another account whose settings have seen it', true, '1', false],
  ])('after a restore, %s', async (_, otherAccount, onboardingDone, opens) => {
    const store = host.store();
    await store.getState().init();
    await store.getState().login(defaultPin);
    await store.getState().finishOnboarding();
    const backup = await store.getState().exportAll();
    const users = (backup.data.users ?? []).map((row) => (otherAccount ? { ...row, id: `${String(row.id)}-restored` } : row));
    const settings = (backup.data.application_settings ?? []).filter((row) => row.key !== 'onboarding_done');
    if (onboardingDone !== null) settings.push({ key: 'onboarding_done', value: onboardingDone });
    await store.getState().importAll({ ...backup, data: { ...backup.data, users, application_settings: settings } });
    expect(store.getState().currentUser).not.toBeNull();
    expect(store.getState().onboardingOpen).toBe(opens);
  });

  it('does not open again after it was finished, until the next start reads the setting', async () => {
    const store = host.store();
    await store.getState().init();
    await store.getState().login(defaultPin);
    await store.getState().finishOnboarding();
    store.getState().logout();
    await store.getState().login(defaultPin);
    expect(store.getState().onboardingOpen).toBe(false);
    const next = host.store();
    await next.getState().init();
    await next.getState().login(defaultPin);
    expect(next.getState().onboardingOpen).toBe(false);
  });
});

describe('keeping the signed-in user after the data was replaced', () => {
  const signedIn = { id: 'old', username: 'sami', role: 'manager', is_active: 1 };
  const row = (id: string, username: string, role: string, isActive = true) => ({ id, username, role, is_active: isActive });

  it.each<[string, ReturnType<typeof row>[], string | null]>([
    ['the same id', [row('x', 'other', 'owner'), row('old', 'renamed', 'reception', false)], 'old'],
    ['an active row with the same user name', [row('x', 'sami', 'owner', false), row('y', 'sami', 'owner')], 'y'],
    ['an active row with the same role', [row('x', 'sami', 'owner', false), row('y', 'z', 'manager')], 'y'],
    ['nobody who fits', [row('x', 'sami', 'manager', false)], null],
  ])('%s', async (_, users, kept) => {
    const store = host.store();
    store.setState({ currentUser: signedIn, users, currentPage: 'debts', navFocus: { kind: 'payables', editPayableId: 'p' } });
    refreshCurrentUser(store.setState, store.getState);
    const state = store.getState();
    expect(state.currentUser?.id ?? null).toBe(kept);
    if (kept === null) expect(state).toMatchObject({ currentPage: 'dashboard', navFocus: null });
    else expect(state.currentPage).toBe('debts');
  });
});

describe('navigation', () => {
  it('carries a focus with the page until it is taken, and a booking request to the appointments page', () => {
    const store = host.store();
    const focus = { kind: 'barber_statement', tab: 'summary' } as const;
    store.getState().navigateTo('barber_statement', focus);
    store.getState().setPage('reports');
    expect(store.getState()).toMatchObject({ currentPage: 'reports', navFocus: focus });
    store.getState().consumeNavFocus();
    store.getState().navigateTo('customers');
    expect(store.getState()).toMatchObject({ currentPage: 'customers', navFocus: null });
    store.getState().requestNewBooking();
    expect(store.getState()).toMatchObject({ currentPage: 'appointments', bookingRequestOpen: true });
    store.getState().consumeBookingRequest();
    expect(store.getState().bookingRequestOpen).toBe(false);
  });
});
