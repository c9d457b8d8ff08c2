import { describe, expect, it } from 'vitest';
import {
  decodeQuotedPrintable,
  dedupeContacts,
  detectCsvColumns,
  detectCsvDelimiter,
  type ImportedContact,
  normalizeImportPhone,
  parseContacts,
  parseContactsCsv,
  parseContactsText,
  parseVCard,
} from './contactParsing.ts';

const card = (...lines: string[]): string => ['BEGIN:VCARD', 'VERSION:2.1', ...lines, 'END:VCARD'].join('\r\n');

describe('parseVCard', () => {
  it.each<[string, string, ImportedContact[]]>([
    ['takes FN over N', card('N:Haddad;Ahmad;;;', 'FN:Ahmad H.', 'TEL:0944111222'), [{ name: 'Ahmad H.', phone: '0944111222' }]],
    ['builds the name from N, given name first', card('N:الحلبي;سامر;;;'), [{ name: 'سامر الحلبي' }]],
    ['skips a card without a name', card('TEL;CELL:0944111222'), []],
    [
      'keeps the cell number over an earlier home one',
      card('FN:Rami', 'TEL;TYPE=HOME:011 222 3333', 'TEL;TYPE=CELL:0933 444 555'),
      [{ name: 'Rami', phone: '0933 444 555' }],
    ],
    [
      'keeps the first of two cell numbers',
      card('FN:Rami', 'TEL;TYPE=cell:0933444555', 'TEL;TYPE=CELL,VOICE:0944000111'),
      [{ name: 'Rami', phone: '0933444555' }],
    ],
    [
      'lets a work number beat an untyped one',
      card('FN:Rami', 'TEL:111 111', 'TEL;WORK:222 222'),
      [{ name: 'Rami', phone: '222 222' }],
    ],
    ['counts an Arabic mobile label as a cell number', card('FN:Rami', 'TEL;HOME:1', 'TEL;X-جوال:2'), [{ name: 'Rami', phone: '2' }]],
    ['reads a grouped property', card('FN:Nour', 'item1.TEL:+963 944 000 111'), [{ name: 'Nour', phone: '+963 944 000 111' }]],
    [
      'decodes a quoted-printable Arabic name over a soft line break',
      card('FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D8=A3=D8=AD=D9=85=', '=D8=AF =D8=B9=D9=84=D9=8A'),
      [{ name: 'أحمد علي' }],
    ],
    ['undoes escaped commas and line breaks', card('FN:Salon\\, Damascus\\nOld Town'), [{ name: 'Salon, Damascus Old Town' }]],
    ['joins folded lines', card('FN:Moham', ' mad Kh', '\talil'), [{ name: 'Mohammad Khalil' }]],
    [
      'ignores text before the first card and reads a card left open',
      'junk\nBEGIN:VCARD\nFN:One\nEND:VCARD\nbegin:vcard\nfn:Two\ntel;cell:0999',
      [{ name: 'One' }, { name: 'Two', phone: '0999' }],
    ],
  ])('%s', (_, text, contacts) => {
    expect(parseVCard(text)).toEqual(contacts);
  });

  it('leaves a stray "=" in quoted-printable text and replaces broken bytes', () => {
    expect(decodeQuotedPrintable('a=3Db =zz =D8')).toBe('a=b =zz \uFFFD');
  });
});

describe('CSV contacts', () => {
  it.each<[string, string]>([
    ['Name,Phone;x', ','],
    ['الاسم;رقم الجوال;ملاحظة', ';'],
    ['a\tb\tc,d', '\t'],
    ['a;b,c', ','],
    ['only', ','],
  ])('detects the delimiter of %j', (line, delimiter) => {
    expect(detectCsvDelimiter(line)).toBe(delimiter);
  });

  it.each<[string, string[], { nameIdx: number; phoneIdx: number }]>([
    ['a phone column titled with "type" loses to the next phone column', ['Name', 'Phone Type', 'Phone'], { nameIdx: 0, phoneIdx: 2 }],
    ['an exact name word wins over a containing one', ['First Name', 'name', 'mobile'], { nameIdx: 1, phoneIdx: 2 }],
    ['no known words give 0 and 1', ['a', 'b'], { nameIdx: 0, phoneIdx: 1 }],
    ['a column read as both moves the phone one right', ['رقم الاسم', 'x'], { nameIdx: 0, phoneIdx: 1 }],
  ])('%s', (_, header, columns) => {
    expect(detectCsvColumns(header)).toEqual(columns);
  });

  it.each<[string, string, ImportedContact[]]>([
    [
      'semicolons with an Arabic header',
      'الاسم;رقم الجوال\r\nأحمد;0944 111 222\r\nليلى;\r\n',
      [{ name: 'أحمد', phone: '0944 111 222' }, { name: 'ليلى' }],
    ],
    [
      'tabs without a header',
      'Rami\t0933444555\nNour\t+963944000111',
      [
        { name: 'Rami', phone: '0933444555' },
        { name: 'Nour', phone: '+963944000111' },
      ],
    ],
    [
      'quoted fields with commas, doubled quotes and a line break',
      'name,phone\n"Haddad, Ahmad","0944 111"\n"Abu ""Sami""",0933\n"Two\nLines",0955\n',
      [
        { name: 'Haddad, Ahmad', phone: '0944 111' },
        { name: 'Abu "Sami"', phone: '0933' },
        { name: 'Two\nLines', phone: '0955' },
      ],
    ],
    [
      'a phone-type column between name and number',
      'Name,Phone Type,Phone\nRami,Mobile,0933444555',
      [{ name: 'Rami', phone: '0933444555' }],
    ],
    ['a number without a name becomes the name', 'name,phone\n,0944111222\n,\n', [{ name: '0944111222', phone: '0944111222' }]],
    [
      'a first data row holding a header word is taken as the header',
      'باسم الحلبي,0944111222\nسامر,0933111222',
      [{ name: 'سامر', phone: '0933111222' }],
    ],
    ['blank input', '\n  \n', []],
  ])('%s', (_, text, contacts) => {
    expect(parseContactsCsv(text)).toEqual(contacts);
  });
});

describe('parseContactsText', () => {
  it.each<[string, ImportedContact[]]>([
    ['أحمد الحلبي 0944 123 456', [{ name: 'أحمد الحلبي', phone: '0944 123 456' }]],
    ['سامر، 0933-111-222', [{ name: 'سامر', phone: '0933-111-222' }]],
    ['ليلى - +963 944 555 666', [{ name: 'ليلى', phone: '+963 944 555 666' }]],
    ['0944123456', [{ name: '0944123456', phone: '0944123456' }]],
    ['الرقم 123-4567 قصير', [{ name: 'الرقم 123-4567 قصير' }]],
    ['نور\r\n\n  رامي — 011 2233 445  ', [{ name: 'نور' }, { name: 'رامي', phone: '011 2233 445' }]],
  ])('%j', (text, contacts) => {
    expect(parseContactsText(text)).toEqual(contacts);
  });

  it('is what the paste source reads', () => {
    expect(parseContacts('paste', 'نور 0944123456')).toEqual(parseContactsText('نور 0944123456'));
  });
});

describe('duplicate key and dedupeContacts', () => {
  it.each<[string | undefined, string]>([
    ['0944 123 456', '944123456'],
    ['+963 944-123-456', '944123456'],
    ['00963944123456', '944123456'],
    ['(0944) 123456', '944123456'],
    ['٠٩٤٤ ١٢٣ ٤٥٦', '944123456'],
    ['0049 30 1234', '49301234'],
    ['', ''],
    [undefined, ''],
  ])('%j has the key %j', (phone, key) => {
    expect(normalizeImportPhone(phone)).toBe(key);
  });

  it('marks contacts by phone key, else by name, against the stored customers and earlier new contacts', () => {
    const existing = [
      { name: 'أحمد', phone: '0944123456' },
      { name: ' سامي ', phone: null },
    ];
    const cases: [ImportedContact, 'new' | 'duplicate'][] = [
      [{ name: 'Ahmad', phone: '+963 944 123 456' }, 'duplicate'],
      [{ name: 'سامي' }, 'duplicate'],
      [{ name: 'أحمد', phone: '0933000111' }, 'new'],
      [{ name: ' ليلى ' }, 'new'],
      [{ name: 'ليلى' }, 'duplicate'],
      [{ name: 'ليلى', phone: '0966000111' }, 'new'],
      [{ name: 'Rami', phone: '00963 966 000 111' }, 'duplicate'],
      [{ name: 'أحمد' }, 'duplicate'],
    ];
    const result = dedupeContacts(
      cases.map(([contact]) => contact),
      existing,
    );
    expect(result.rows.map((row) => row.status)).toEqual(cases.map(([, status]) => status));
    expect([result.newCount, result.dupCount]).toEqual([3, 5]);
  });
});
