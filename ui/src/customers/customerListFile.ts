/*
 * The customer-list file: this program's own JSON document of every customer
 * but the walk-in, with details, VIP and archive state, the preferred barber
 * by name and up to six photos each. It carries no history (appointments,
 * debts, counters), so it can seed a fresh database without pretending to be
 * a backup; a full backup handed to its reader is turned away with its own
 * reason. Reading is lenient per entry and strict about the document: a bad
 * entry is skipped, a foreign document is refused.
 */
import { openJsonFile, saveJsonFile } from '../shell/jsonFiles.ts';
import type { HostAccess } from '../storage/hostCommands.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { backupAppId } from '../settings/backupDocument.ts';
import { nowIso } from '../store/ids.ts';
import { numberOf, storedTrue } from '../store/rowReaders.ts';
import { byPrimaryThenSortOrder } from '../store/photoOrder.ts';
import { maxCustomerPhotos, walkInCustomerId } from '../store/vocabulary.ts';
import { type ContactStatus, dedupeContacts, type ExistingContact } from './contactParsing.ts';

export const customersListSchemaId = 'kavelo-pro-customers';
export const customersListVersion = 1;

export interface CustomersListPhoto {
  data: string;
  label?: string;
  is_primary: 0 | 1;
  sort_order: number;
  created_at?: string;
}

export interface CustomersListEntry {
  name: string;
  phone?: string;
  whatsapp?: string;
  email?: string;
  birthday?: string;
  notes?: string;
  is_vip: boolean;
  preferred_barber_name?: string;
  is_archived: boolean;
  archive_reason?: string;
  archived_at?: string;
  created_at?: string;
  photos: CustomersListPhoto[];
}

export interface CustomersListFile {
  schema: string;
  version: number;
  salon_name?: string;
  exported_at: string;
  count: number;
  customers: CustomersListEntry[];
}

export type CustomersListParseResult = { ok: false; reason: string } | { ok: true; payload: CustomersListFile };

export interface CustomersListMatch {
  rows: { customer: CustomersListEntry; status: ContactStatus }[];
  newCount: number;
  dupCount: number;
  /** Photos carried by the new entries. */
  photoCount: number;
}

/** Text with at least one non-blank character, unchanged; anything else is left out. */
export function optionalText(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

type Loose<T> = { [K in keyof T]: T[K] | undefined };

/** Only the members that hold a value, so that an absent one is never written as null. */
function present<T extends object>(record: Loose<T>): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

export function parseCustomersListPhoto(value: unknown): CustomersListPhoto | null {
  if (!isObject(value) || typeof value.data !== 'string' || value.data === '') return null;
  return present<CustomersListPhoto>({
    data: value.data,
    label: optionalText(value.label),
    is_primary: storedTrue(value.is_primary) ? 1 : 0,
    sort_order: numberOf(value.sort_order),
    created_at: optionalText(value.created_at),
  });
}

/** The entry's members in file order; the name is already trimmed and non-empty. */
function entryOf(
  name: string,
  source: Record<string, unknown>,
  preferredBarberName: unknown,
  photos: CustomersListPhoto[],
): CustomersListEntry {
  return present<CustomersListEntry>({
    name,
    phone: optionalText(source.phone),
    whatsapp: optionalText(source.whatsapp),
    email: optionalText(source.email),
    birthday: optionalText(source.birthday),
    notes: optionalText(source.notes),
    is_vip: storedTrue(source.is_vip),
    preferred_barber_name: optionalText(preferredBarberName),
    is_archived: storedTrue(source.is_archived),
    archive_reason: optionalText(source.archive_reason),
    archived_at: optionalText(source.archived_at),
    created_at: optionalText(source.created_at),
    photos,
  });
}

export function buildCustomersListFile(
  customers: readonly Row[],
  photosByCustomer: Readonly<Record<string, readonly Row[]>>,
  barberNames: Readonly<Record<string, string>>,
  salonName: string,
  exportedAt: string,
): CustomersListFile {
  const entries: CustomersListEntry[] = [];
  for (const customer of Array.isArray(customers) ? customers : []) {
    if (typeof customer.name !== 'string' || customer.name.trim() === '') continue;
    const id = String(customer.id);
    const photos = (photosByCustomer[id] ?? [])
      .map(parseCustomersListPhoto)
      .filter((photo): photo is CustomersListPhoto => photo !== null)
      .sort(byPrimaryThenSortOrder)
      .slice(0, maxCustomerPhotos);
    const barberId = customer.preferred_barber_id;
    const barberName = typeof barberId === 'string' ? barberNames[barberId] : undefined;
    entries.push(entryOf(customer.name.trim(), customer, barberName, photos));
  }
  return present<CustomersListFile>({
    schema: customersListSchemaId,
    version: customersListVersion,
    salon_name: optionalText(salonName),
    exported_at: exportedAt,
    count: entries.length,
    customers: entries,
  });
}

const fullBackupReason =
  'هذا ملف نسخة احتياطية كاملة، لا قائمة زبائن مخصّصة. لاستعادته استخدم «استعادة نسخة احتياطية» من صفحة الإعدادات.';

function photosOf(value: unknown): CustomersListPhoto[] {
  const photos: CustomersListPhoto[] = [];
  if (!Array.isArray(value)) return photos;
  for (const item of value) {
    const photo = parseCustomersListPhoto(item);
    if (photo !== null) photos.push(photo);
    if (photos.length === maxCustomerPhotos) break;
  }
  return photos;
}

export function parseCustomersListFile(text: string | null | undefined): CustomersListParseResult {
  if (typeof text !== 'string' || text.trim() === '') return { ok: false, reason: 'الملف فارغ.' };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return {
      ok: false,
      reason: 'الملف ليس بصيغة JSON صالحة — تأكد أنه ملف قائمة زبائن مصدَّر من التطبيق.',
    };
  }
  if (!isObject(parsed)) return { ok: false, reason: 'محتوى الملف غير صالح.' };
  const { schema } = parsed;
  const untagged = schema === undefined || schema === null || schema === '';
  if (parsed.app === backupAppId || (isObject(parsed.data) && untagged)) {
    return { ok: false, reason: fullBackupReason };
  }
  if (schema !== customersListSchemaId) {
    return { ok: false, reason: 'الملف ليس قائمة زبائن مصدَّرة من كافيلو برو (علامة الصيغة غير مطابقة).' };
  }
  if (!Array.isArray(parsed.customers)) return { ok: false, reason: 'لا توجد قائمة زبائن داخل الملف.' };
  const entries: CustomersListEntry[] = [];
  for (const item of parsed.customers as unknown[]) {
    if (!isObject(item) || typeof item.name !== 'string' || item.name.trim() === '') continue;
    entries.push(entryOf(item.name.trim(), item, item.preferred_barber_name, photosOf(item.photos)));
  }
  if (entries.length === 0) return { ok: false, reason: 'لم نجد زبائن صالحين داخل الملف.' };
  return {
    ok: true,
    payload: present<CustomersListFile>({
      schema: customersListSchemaId,
      version: typeof parsed.version === 'number' ? parsed.version : customersListVersion,
      salon_name: optionalText(parsed.salon_name),
      exported_at: typeof parsed.exported_at === 'string' ? parsed.exported_at : '',
      count: entries.length,
      customers: entries,
    }),
  };
}

/**
 * Which entries of a customer-list file are already present, by the contact
 * duplicate rule (phone key, else name) against the stored customers but the
 * walk-in and against the entries before them.
 */
export function matchCustomersListRows(
  payload: CustomersListFile,
  existing: readonly ExistingContact[],
): CustomersListMatch {
  const contacts = payload.customers.map((entry) =>
    entry.phone === undefined ? { name: entry.name } : { name: entry.name, phone: entry.phone },
  );
  const stored = existing.filter((customer) => customer.id !== walkInCustomerId);
  const { rows, newCount, dupCount } = dedupeContacts(contacts, stored);
  const matched = payload.customers.map((customer, i) => ({ customer, status: rows[i]?.status ?? 'new' }));
  const photoCount = matched
    .filter((row) => row.status === 'new')
    .reduce((sum, row) => sum + row.customer.photos.length, 0);
  return { rows: matched, newCount, dupCount, photoCount };
}

export function safeFileNamePart(text: string, fallback = 'الصالون'): string {
  // Control characters are exactly what a file name must not carry.
  // eslint-disable-next-line no-control-regex
  const cleaned = text.replace(/[\\/:*?"<>|\u0000-\u001f]/g, ' ').replace(/\s+/g, ' ').trim();
  return cleaned === '' ? fallback : cleaned;
}

/** The offered file name; date and time are the UTC ones of the time stamp. */
export function customersListFileName(salonName: string | undefined, exportedAt: string | undefined): string {
  const stamp = typeof exportedAt === 'string' && exportedAt.length >= 16 ? exportedAt : nowIso();
  const date = stamp.slice(0, 10);
  const time = stamp.slice(11, 16).replace(':', '-');
  return `قائمة-زبائن-صالون-${safeFileNamePart(salonName ?? '')}-${date}_${time}.json`;
}

/** The file name at the end of a path of either separator. */
export function fileBaseName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/')) + 1);
}

/** The saved path, the downloads label after a browser download, or null when the dialog was cancelled. */
export function saveCustomersListFile(host: HostAccess, file: CustomersListFile): Promise<string | null> {
  return saveJsonFile(host, JSON.stringify(file, null, 2), customersListFileName(file.salon_name, file.exported_at));
}

/** The chosen file's text and name; null outside the shell or when the dialog was cancelled. */
export async function openCustomersListFile(host: HostAccess): Promise<{ text: string; name: string } | null> {
  const chosen = await openJsonFile(host);
  return chosen === null ? null : { text: chosen.text, name: fileBaseName(chosen.path) };
}
