import { describe, expect, it } from 'vitest';
import {
  canAccessPage,
  grantablePages,
  hasFinanceAccess,
  pageGroups,
  pageIds,
  pagesForUser,
  parseAllowedPages,
  type RoleUser,
} from './roles.ts';

const custom = (allowed_pages: unknown): RoleUser => ({ role: 'custom', allowed_pages });

describe('page rights per role', () => {
  const reception = ['dashboard', 'appointments', 'customers', 'hr'];
  it.each([
    ['owner', [...pageIds], true],
    ['manager', pageIds.filter((page) => page !== 'settings'), true],
    ['reception', reception, false],
    ['custom', ['dashboard'], false],
    ['cashier', [], false],
    [undefined, [], false],
  ] as const)('%s', (role, pages, finance) => {
    const user = { role };
    expect(pagesForUser(user)).toEqual(pages);
    expect(hasFinanceAccess(user)).toBe(finance);
    for (const page of pageIds) expect(canAccessPage(user, page)).toBe((pages as readonly string[]).includes(page));
  });

  it('no user may open nothing and has no finance access', () => {
    expect(pagesForUser(null)).toEqual([]);
    expect(canAccessPage(null, 'dashboard')).toBe(false);
    expect(hasFinanceAccess(null)).toBe(false);
  });
});

describe('custom grants', () => {
  it.each([
    ['settings is never granted', ['appointments', 'settings'], ['appointments', 'dashboard'], false],
    ['unparsable text', '["reports"', ['dashboard'], false],
    ['an object', { reports: true }, ['dashboard'], false],
    ['absent', undefined, ['dashboard'], false],
    ['numbers and unknown ids dropped', [3, 'reports', 'kitchen', null], ['reports', 'dashboard'], true],
    ['a finance page gives finance access', ['reports'], ['reports', 'dashboard'], true],
    ['no finance page, no finance access', ['activity', 'hr'], ['activity', 'hr', 'dashboard'], false],
    ['dashboard keeps its stored place', ['hr', 'dashboard', 'debts'], ['hr', 'dashboard', 'debts'], true],
    ['duplicates collapse', ['hr', 'hr', 'dashboard', 'dashboard'], ['hr', 'dashboard'], false],
  ])('%s', (_, allowed, pages, finance) => {
    expect(pagesForUser(custom(allowed))).toEqual(pages);
    expect(hasFinanceAccess(custom(allowed))).toBe(finance);
  });

  it('the signed-in row (stored text) and the store list entry (a list) give the same pages', () => {
    const list = ['expenses', 'customers', 'expenses'];
    expect(pagesForUser(custom(JSON.stringify(list)))).toEqual(pagesForUser(custom(list)));
    expect(canAccessPage(custom(JSON.stringify(list)), 'expenses')).toBe(true);
    expect(canAccessPage(custom(list), 'settings')).toBe(false);
  });

  it('parsing keeps duplicates and stored order', () => {
    expect(parseAllowedPages('["hr","dashboard","hr"]')).toEqual(['hr', 'dashboard', 'hr']);
    expect(parseAllowedPages('"hr"')).toEqual([]);
  });
});

it('the picker groups hold every grantable page once, in page order within each group', () => {
  const grouped = pageGroups.flatMap((group) => group.pages);
  expect([...grouped].sort()).toEqual([...grantablePages].sort());
  for (const group of pageGroups) {
    const positions = group.pages.map((page) => pageIds.indexOf(page));
    expect(positions).toEqual([...positions].sort((a, b) => a - b));
  }
});
