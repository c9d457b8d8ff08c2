/*
 * The rules of the users panel and its form: the form's checks in the
 * order they are reported, the pages a custom account starts with, the
 * changes a save hands on, and the guards that keep at least one active
 * owner able to open the settings.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { hashPin, isPinHash } from './pin.ts';
import { grantablePages, type PageId, parseAllowedPages, type Role } from './roles.ts';

export const pinLength = 4;

/** What the PIN field keeps of a keystroke: digits only, at most four. */
export function pinFieldText(text: string): string {
  return text.replace(/\D/g, '').slice(0, pinLength);
}

export interface UserFormInput {
  readonly displayName: string;
  readonly username: string;
  readonly role: Role;
  /** Empty when no PIN was typed. */
  readonly pin: string;
  readonly chosenPages: readonly PageId[];
}

export interface UserFormContext {
  readonly isNew: boolean;
  /** Usernames of every other account, active or not. */
  readonly otherUsernames: readonly string[];
  /** Non-empty `pin_hash` values of every other account, hashes and legacy plain PINs. */
  readonly otherPins: readonly string[];
  /** The account is the only active owner left. */
  readonly lastActiveOwner: boolean;
}

export const lastOwnerRoleRefusal = 'لا يمكن تغيير دور آخر مالك نشط في النظام.';

/** The first failing check's message, or null when the form may be saved. */
export function userFormError(input: UserFormInput, context: UserFormContext): string | null {
  const username = input.username.trim();
  if (input.displayName.trim() === '') return 'الاسم المعروض مطلوب';
  if (username === '') return 'اسم المستخدم مطلوب';
  if (context.otherUsernames.includes(username)) return 'اسم المستخدم مستخدم بالفعل';
  if ((context.isNew || input.pin !== '') && input.pin.length < pinLength) {
    return 'الرقم السري يجب أن يكون 4 خانات على الأقل';
  }
  if (input.pin !== '' && (context.otherPins.includes(hashPin(input.pin)) || context.otherPins.includes(input.pin))) {
    return 'هذا الرقم السري مستخدم بالفعل لمستخدم آخر — يجب أن يكون لكل حساب رقم سري فريد';
  }
  if (input.role === 'custom' && !input.chosenPages.some((page) => page !== 'dashboard')) {
    return 'اختر قسماً واحداً على الأقل لإتاحته للمستخدم المخصص';
  }
  // Without an active owner nobody opens the settings and no recovery code finds an account.
  if (context.lastActiveOwner && input.role !== 'owner') return lastOwnerRoleRefusal;
  return null;
}

/** A custom account's starting pages: its grants, the dashboard in front. */
export function initialChosenPages(allowedPages: unknown): PageId[] {
  const pages = parseAllowedPages(allowedPages ?? []);
  return pages.includes('dashboard') ? pages : ['dashboard', ...pages];
}

export function allPagesChosen(chosen: readonly PageId[]): boolean {
  return grantablePages.every((page) => chosen.includes(page));
}

/** "Choose all" sets every grantable page; "clear all" leaves the dashboard alone. */
export function toggleAllPages(chosen: readonly PageId[]): PageId[] {
  return allPagesChosen(chosen) ? ['dashboard'] : [...grantablePages];
}

export function togglePage(chosen: readonly PageId[], page: PageId): PageId[] {
  if (page === 'dashboard') return [...chosen];
  return chosen.includes(page) ? chosen.filter((p) => p !== page) : [...chosen, page];
}

/** The fields a save writes; the PIN goes in plain only when typed, and the store hashes it. */
export function userFormChanges(input: UserFormInput): Row {
  return {
    display_name: input.displayName.trim(),
    username: input.username.trim(),
    role: input.role,
    allowed_pages: input.role === 'custom' ? initialChosenPages(input.chosenPages) : [],
    ...(input.pin === '' ? {} : { pin_hash: input.pin }),
  };
}

export interface PanelAccount {
  readonly id?: unknown;
  readonly role?: unknown;
  readonly pin_hash?: unknown;
  readonly is_active: boolean;
}

/** Two stored PINs that open with the same digits: equal, or a legacy plain PIN and its hash. */
function samePin(a: unknown, b: unknown): boolean {
  if (typeof a !== 'string' || typeof b !== 'string' || a === '' || b === '') return false;
  return a === b || (!isPinHash(a) && hashPin(a) === b) || (!isPinHash(b) && hashPin(b) === a);
}

export function isLastActiveOwner(account: PanelAccount, accounts: readonly PanelAccount[]): boolean {
  return (
    account.is_active &&
    account.role === 'owner' &&
    accounts.filter((a) => a.is_active && a.role === 'owner').length <= 1
  );
}

/** Why the account may not be deactivated, or null. */
export function deactivationRefusal(
  account: PanelAccount,
  currentUserId: unknown,
  accounts: readonly PanelAccount[],
): string | null {
  if (account.id === currentUserId) return 'لا يمكنك تعطيل حسابك الحالي.';
  if (isLastActiveOwner(account, accounts)) return 'لا يمكن تعطيل آخر مالك نشط في النظام.';
  return null;
}

/**
 * Why a deactivated account may not be turned on again, or null. Sign-in
 * opens the first active account whose PIN matches, so two active accounts
 * never share one.
 */
export function activationRefusal(account: PanelAccount, accounts: readonly PanelAccount[]): string | null {
  const clash = accounts.some((other) => other.id !== account.id && other.is_active && samePin(other.pin_hash, account.pin_hash));
  return clash ? 'لا يمكن تفعيل هذا الحساب: رقمه السري مستخدم لحساب نشط آخر — غيّر رقمه السري أولاً.' : null;
}
