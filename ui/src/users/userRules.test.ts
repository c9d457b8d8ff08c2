import { describe, expect, it } from 'vitest';
import { hashPin } from './pin.ts';
import { grantablePages } from './roles.ts';
import {
  activationRefusal,
  deactivationRefusal,
  initialChosenPages,
  isLastActiveOwner,
  pinFieldText,
  toggleAllPages,
  togglePage,
  type UserFormContext,
  userFormChanges,
  userFormError,
  type UserFormInput,
} from './userRules.ts';

const valid: UserFormInput = { displayName: 'سامر', username: 'samer', role: 'reception', pin: '4821', chosenPages: ['dashboard'] };
const context: UserFormContext = {
  isNew: true,
  otherUsernames: ['Admin', 'old'],
  otherPins: [hashPin('1111'), '2222'],
  lastActiveOwner: false,
};
const editing: UserFormContext = { ...context, isNew: false };

describe('user form checks, first failure wins', () => {
  it.each<[string, Partial<UserFormInput>, UserFormContext, string | null]>([
    ['a valid new account', {}, context, null],
    ['display name of spaces', { displayName: '  ' }, context, 'الاسم المعروض مطلوب'],
    ['both names empty: display name first', { displayName: '', username: '' }, context, 'الاسم المعروض مطلوب'],
    ['user name of spaces', { username: ' ' }, context, 'اسم المستخدم مطلوب'],
    ['user name taken, spaces trimmed', { username: ' old ' }, context, 'اسم المستخدم مستخدم بالفعل'],
    ['user name differing only in case', { username: 'admin' }, context, null],
    ['new account without PIN', { pin: '' }, context, 'الرقم السري يجب أن يكون 4 خانات على الأقل'],
    ['short PIN', { pin: '482' }, editing, 'الرقم السري يجب أن يكون 4 خانات على الأقل'],
    ['edit keeping the PIN', { pin: '' }, editing, null],
    ['PIN of another account (hash)', { pin: '1111' }, context, 'هذا الرقم السري مستخدم بالفعل لمستخدم آخر — يجب أن يكون لكل حساب رقم سري فريد'],
    ['PIN of another account (legacy plain)', { pin: '2222' }, editing, 'هذا الرقم السري مستخدم بالفعل لمستخدم آخر — يجب أن يكون لكل حساب رقم سري فريد'],
    ['duplicate name reported before duplicate PIN', { username: 'old', pin: '1111' }, context, 'اسم المستخدم مستخدم بالفعل'],
    ['custom with the dashboard only', { role: 'custom' }, context, 'اختر قسماً واحداً على الأقل لإتاحته للمستخدم المخصص'],
    ['custom with a page', { role: 'custom', chosenPages: ['dashboard', 'reports'] }, context, null],
    ['last active owner given another role', { role: 'manager' }, { ...editing, lastActiveOwner: true }, 'لا يمكن تغيير دور آخر مالك نشط في النظام.'],
    ['last active owner staying owner', { role: 'owner' }, { ...editing, lastActiveOwner: true }, null],
  ])('%s', (_, change, ctx, message) => {
    expect(userFormError({ ...valid, ...change }, ctx)).toBe(message);
  });
});

describe('user form pages and changes', () => {
  it('starts from the grants reduced to grantable pages, dashboard in front', () => {
    expect(initialChosenPages(undefined)).toEqual(['dashboard']);
    expect(initialChosenPages(['reports', 'settings', 'nope', 'hr'])).toEqual(['dashboard', 'reports', 'hr']);
    expect(initialChosenPages(['hr', 'dashboard'])).toEqual(['hr', 'dashboard']);
  });

  it('ticks at the end, never unticks the dashboard, and toggles all', () => {
    expect(togglePage(['dashboard', 'hr'], 'reports')).toEqual(['dashboard', 'hr', 'reports']);
    expect(togglePage(['dashboard', 'hr'], 'hr')).toEqual(['dashboard']);
    expect(togglePage(['dashboard'], 'dashboard')).toEqual(['dashboard']);
    expect(toggleAllPages(['dashboard', 'hr'])).toEqual([...grantablePages]);
    expect(toggleAllPages([...grantablePages].reverse())).toEqual(['dashboard']);
  });

  it('hands on trimmed names, pages only for custom, and the PIN only when typed', () => {
    expect(userFormChanges({ ...valid, displayName: ' سامر ', username: ' samer ', role: 'custom', pin: '', chosenPages: ['hr'] }))
      .toEqual({ display_name: 'سامر', username: 'samer', role: 'custom', allowed_pages: ['dashboard', 'hr'] });
    expect(userFormChanges({ ...valid, role: 'manager', chosenPages: ['dashboard', 'hr'] }))
      .toEqual({ display_name: 'سامر', username: 'samer', role: 'manager', allowed_pages: [], pin_hash: '4821' });
  });

  it('keeps digits only, four at most, in the PIN field', () => {
    expect(pinFieldText('12a3٤56')).toBe('1235');
    expect(pinFieldText('987654')).toBe('9876');
  });
});

describe('deactivation guards', () => {
  const owner = (id: string, is_active = true) => ({ id, role: 'owner', is_active });
  it.each([
    ['own account', owner('a'), 'a', [owner('a'), owner('b')], 'لا يمكنك تعطيل حسابك الحالي.'],
    ['the last active owner', owner('b'), 'm', [owner('a', false), owner('b')], 'لا يمكن تعطيل آخر مالك نشط في النظام.'],
    ['one of two active owners', owner('b'), 'a', [owner('a'), owner('b')], null],
    ['a deactivated owner', owner('b', false), 'a', [owner('b', false)], null],
  ])('%s', (_, account, currentUserId, accounts, refusal) => {
    expect(deactivationRefusal(account, currentUserId, accounts)).toBe(refusal);
  });

  it('knows the last active owner', () => {
    expect(isLastActiveOwner(owner('a'), [owner('a'), owner('b', false)])).toBe(true);
    expect(isLastActiveOwner(owner('a'), [owner('a'), owner('b')])).toBe(false);
    expect(isLastActiveOwner({ id: 'm', role: 'manager', is_active: true }, [])).toBe(false);
  });
});

describe('reactivation keeps PINs unique among active accounts', () => {
  const refusal = 'لا يمكن تفعيل هذا الحساب: رقمه السري مستخدم لحساب نشط آخر — غيّر رقمه السري أولاً.';
  const gone = (pin_hash: string) => ({ id: 'gone', pin_hash, is_active: false });
  it.each([
    ['the same hash on an active account', gone(hashPin('1111')), [{ id: 'a', pin_hash: hashPin('1111'), is_active: true }], refusal],
    ['its legacy plain PIN hashed on an active account', gone('1111'), [{ id: 'a', pin_hash: hashPin('1111'), is_active: true }], refusal],
    ['held only by another deactivated account', gone('1111'), [{ id: 'b', pin_hash: '1111', is_active: false }], null],
    ['a different PIN', gone(hashPin('2222')), [{ id: 'a', pin_hash: hashPin('1111'), is_active: true }], null],
  ])('%s', (_, account, others, expected) => {
    expect(activationRefusal(account, [account, ...others])).toBe(expected);
  });
});
