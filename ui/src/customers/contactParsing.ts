/*
 * Contacts read from a phone's vCard export, a spreadsheet saved as CSV or a
 * pasted list of lines, and the rule that marks the ones already present.
 * Every reader is one pass and forgiving: a contact without a name is
 * dropped, anything else is kept as written. Phones stay as typed; only the
 * duplicate key looks at their digits.
 */
import { latinDigits } from '../shell/typedNumbers.ts';

export interface ImportedContact {
  name: string;
  /** As written in the source. */
  phone?: string;
}

export type ContactStatus = 'new' | 'duplicate';

export interface ContactDedupResult {
  rows: { contact: ImportedContact; status: ContactStatus }[];
  newCount: number;
  dupCount: number;
}

export type ContactSourceKind = 'vcard' | 'csv' | 'paste';

export const csvNameHeaders: readonly string[] = ['name', 'الاسم', 'اسم', 'full name', 'display name', 'الاسم الكامل'];

export const csvPhoneHeaders: readonly string[] = [
  'phone',
  'mobile',
  'tel',
  'الهاتف',
  'هاتف',
  'الجوال',
  'جوال',
  'الموبايل',
  'موبايل',
  'رقم',
  'number',
  'whatsapp',
  'واتساب',
];

/**
 * The duplicate key of a phone: its digits without the international prefix
 * and without Syria's country code or trunk 0, so that 0944…, +963944… and
 * 00963944… meet, in Latin or Arabic-Indic digits.
 */
export function normalizeImportPhone(phone: string | null | undefined): string {
  if (!phone) return '';
  let digits = latinDigits(phone).replace(/[^0-9]/g, '');
  if (digits.startsWith('00')) digits = digits.slice(2);
  if (digits.startsWith('963')) digits = digits.slice(3);
  else if (digits.startsWith('0')) digits = digits.slice(1);
  return digits;
}

const hexPair = /^[0-9a-fA-F]{2}$/;

/** Quoted-printable to text; the bytes are UTF-8, and a stray "=" stays as it is. */
export function decodeQuotedPrintable(text: string): string {
  const joined = text.replace(/=\r?\n/g, '');
  const encoder = new TextEncoder();
  const bytes: number[] = [];
  for (let i = 0; i < joined.length; ) {
    const pair = joined.slice(i + 1, i + 3);
    if (joined[i] === '=' && hexPair.test(pair)) {
      bytes.push(parseInt(pair, 16));
      i += 3;
      continue;
    }
    const char = String.fromCodePoint(joined.codePointAt(i) ?? 0);
    bytes.push(...encoder.encode(char));
    i += char.length;
  }
  return new TextDecoder('utf-8').decode(new Uint8Array(bytes));
}

const quotedPrintable = /ENCODING=QUOTED-PRINTABLE/i;

export function decodeVCardValue(value: string, parameters: string): string {
  if (quotedPrintable.test(parameters)) return decodeQuotedPrintable(value).trim();
  return value
    .replace(/\\[nN]/g, ' ')
    .replaceAll('\\,', ',')
    .replaceAll('\\;', ';')
    .replaceAll('\\\\', '\\')
    .trim();
}

/** The structured name (family;given;…) as "given family". */
export function nameFromVCardN(value: string): string {
  const parts = value
    .split(';')
    .map((part) => part.trim())
    .filter((part) => part !== '');
  const [family, given] = parts;
  if (given !== undefined && family !== undefined) return `${given} ${family}`;
  return family ?? '';
}

interface VCardLine {
  readonly name: string;
  readonly parameters: string;
  readonly value: string;
}

function splitVCardLine(raw: string): VCardLine | null {
  const line = raw.trim();
  const colon = line.indexOf(':');
  if (line === '' || colon < 0) return null;
  const property = line.slice(0, colon);
  const semicolon = property.indexOf(';');
  const bare = (semicolon < 0 ? property : property.slice(0, semicolon)).trim();
  return {
    name: bare.slice(bare.lastIndexOf('.') + 1).toUpperCase(),
    parameters: semicolon < 0 ? '' : property.slice(semicolon + 1),
    value: line.slice(colon + 1),
  };
}

function propertyParameters(line: string): string {
  const colon = line.indexOf(':');
  const property = colon < 0 ? line : line.slice(0, colon);
  const semicolon = property.indexOf(';');
  return semicolon < 0 ? '' : property.slice(semicolon + 1);
}

/** Quoted-printable values broken over lines by a trailing "=" become one line again. */
function joinQuotedPrintableLines(lines: readonly string[]): string[] {
  const joined: string[] = [];
  for (let i = 0; i < lines.length; i++) {
    let line = lines[i] ?? '';
    if (quotedPrintable.test(propertyParameters(line))) {
      while (line.endsWith('=') && i + 1 < lines.length) line = line.slice(0, -1) + (lines[++i] ?? '');
    }
    joined.push(line);
  }
  return joined;
}

function telRank(parameters: string): number {
  if (/CELL|MOBILE/i.test(parameters) || parameters.includes('جوال') || parameters.includes('موبايل')) return 3;
  if (/HOME|WORK/i.test(parameters)) return 2;
  return 1;
}

function contactOfCard(lines: readonly string[]): ImportedContact | null {
  let fn = '';
  let n = '';
  let phone = '';
  let phoneRank = 0;
  for (const raw of lines) {
    const line = splitVCardLine(raw);
    if (line === null) continue;
    const value = decodeVCardValue(line.value, line.parameters);
    if (value === '') continue;
    if (line.name === 'FN' && fn === '') fn = value;
    else if (line.name === 'N' && n === '') n = value;
    else if (line.name === 'TEL') {
      const rank = telRank(line.parameters);
      if (rank > phoneRank) {
        phone = value;
        phoneRank = rank;
      }
    }
  }
  const name = (fn !== '' ? fn : nameFromVCardN(n)).trim();
  if (name === '') return null;
  return phone === '' ? { name } : { name, phone };
}

export function parseVCard(text: string): ImportedContact[] {
  const unfolded = text.replace(/\r\n?/g, '\n').replace(/\n[ \t]/g, '');
  const body = joinQuotedPrintableLines(unfolded.split('\n')).join('\n');
  const contacts: ImportedContact[] = [];
  for (const card of body.split(/BEGIN:VCARD/i).slice(1)) {
    const end = card.search(/END:VCARD/i);
    const contact = contactOfCard((end < 0 ? card : card.slice(0, end)).split('\n'));
    if (contact !== null) contacts.push(contact);
  }
  return contacts;
}

export type CsvDelimiter = ',' | ';' | '\t';

/** The most frequent of comma, semicolon and tab in the line; comma on a tie. */
export function detectCsvDelimiter(line: string): CsvDelimiter {
  let best: CsvDelimiter = ',';
  let bestCount = -1;
  for (const candidate of [',', ';', '\t'] as const) {
    const count = line.split(candidate).length - 1;
    if (count > bestCount) {
      best = candidate;
      bestCount = count;
    }
  }
  return best;
}

export function parseCsvRows(text: string, delimiter: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if (quoted) {
      if (char === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (char === '"') quoted = false;
      else field += char;
    } else if (char === '"') quoted = true;
    else if (char === delimiter) {
      row.push(field);
      field = '';
    } else if (char === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else if (char !== '\r') field += char;
  }
  if (field !== '' || row.length > 0) {
    row.push(field);
    rows.push(row);
  }
  return rows.filter((cells) => cells.some((cell) => cell.trim() !== ''));
}

const headerCell = (cell: string): string => cell.trim().toLowerCase();

const containsAny = (cell: string, words: readonly string[]): boolean => words.some((word) => cell.includes(word));

export function detectCsvColumns(header: readonly string[]): { nameIdx: number; phoneIdx: number } {
  const cells = header.map(headerCell);
  const found = (test: (cell: string) => boolean, fallback: number): number => {
    const index = cells.findIndex(test);
    return index < 0 ? fallback : index;
  };
  const nameIdx = found(
    (cell) => csvNameHeaders.includes(cell),
    found((cell) => containsAny(cell, csvNameHeaders), 0),
  );
  const isPhone = (cell: string): boolean => containsAny(cell, csvPhoneHeaders);
  const phoneIdx = found(
    (cell) => isPhone(cell) && !cell.includes('type') && !cell.includes('نوع'),
    found(isPhone, 1),
  );
  return { nameIdx, phoneIdx: phoneIdx === nameIdx ? nameIdx + 1 : phoneIdx };
}

export function parseContactsCsv(text: string): ImportedContact[] {
  const firstLine = text.split(/\r?\n/).find((line) => line.trim() !== '');
  if (firstLine === undefined) return [];
  const rows = parseCsvRows(text, detectCsvDelimiter(firstLine));
  const [first] = rows;
  if (first === undefined) return [];
  const hasHeader = first.some((cell) => containsAny(headerCell(cell), [...csvNameHeaders, ...csvPhoneHeaders]));
  const { nameIdx, phoneIdx } = hasHeader ? detectCsvColumns(first) : { nameIdx: 0, phoneIdx: 1 };
  const contacts: ImportedContact[] = [];
  for (const row of hasHeader ? rows.slice(1) : rows) {
    const name = (row[nameIdx] ?? '').trim();
    const phone = (row[phoneIdx] ?? '').trim();
    if (name === '' && phone === '') continue;
    contacts.push(phone === '' ? { name } : { name: name === '' ? phone : name, phone });
  }
  return contacts;
}

const phoneRun = /\+?[0-9][0-9\s\-()]{6,}[0-9]/;
const nameSeparators = /[,،;؛:\-–—\t]+/g;

/** One contact per line: the first long run of digits is the phone, the rest the name. */
export function parseContactsText(text: string): ImportedContact[] {
  const contacts: ImportedContact[] = [];
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '') continue;
    const match = phoneRun.exec(line);
    const digits = match === null ? '' : match[0].replace(/[^0-9]/g, '');
    if (match === null || digits.length < 8) {
      contacts.push({ name: line });
      continue;
    }
    const rest = line.slice(0, match.index) + ' ' + line.slice(match.index + match[0].length);
    const name = rest.replace(nameSeparators, ' ').replace(/\s+/g, ' ').trim();
    contacts.push({ name: name === '' ? digits : name, phone: match[0].trim() });
  }
  return contacts;
}

export function parseContacts(kind: ContactSourceKind, text: string): ImportedContact[] {
  if (kind === 'vcard') return parseVCard(text);
  if (kind === 'csv') return parseContactsCsv(text);
  return parseContactsText(text);
}

/** What the duplicate rule reads of a stored customer. */
export interface ExistingContact {
  readonly name?: unknown;
  readonly phone?: unknown;
  readonly [column: string]: unknown;
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * Marks each contact as new or duplicate, against the stored customers and
 * the new contacts before it: by the phone key when it has a phone, else by
 * its trimmed name.
 */
export function dedupeContacts(
  contacts: readonly ImportedContact[],
  existing: readonly ExistingContact[],
): ContactDedupResult {
  const keys = new Set<string>();
  const names = new Set<string>();
  for (const customer of existing) {
    const key = normalizeImportPhone(textOf(customer.phone));
    const name = textOf(customer.name).trim();
    if (key !== '') keys.add(key);
    if (name !== '') names.add(name);
  }
  const newKeys = new Set<string>();
  const newNames = new Set<string>();
  const rows: ContactDedupResult['rows'] = [];
  let newCount = 0;
  for (const contact of contacts) {
    const key = normalizeImportPhone(contact.phone);
    const name = contact.name.trim();
    const duplicate =
      key !== '' ? keys.has(key) || newKeys.has(key) : name !== '' && (names.has(name) || newNames.has(name));
    if (!duplicate) {
      newCount++;
      if (key !== '') newKeys.add(key);
      if (name !== '') newNames.add(name);
    }
    rows.push({ contact, status: duplicate ? 'duplicate' : 'new' });
  }
  return { rows, newCount, dupCount: rows.length - newCount };
}
