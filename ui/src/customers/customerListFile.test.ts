import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { join } from 'node:path';
import { type HostAccess, hostCommandsOver } from '../storage/hostCommands.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { type HostRunner, startHostRunner } from '../testing/hostRunner.ts';
import {
  buildCustomersListFile,
  type CustomersListFile,
  customersListFileName,
  customersListSchemaId,
  matchCustomersListRows,
  openCustomersListFile,
  parseCustomersListFile,
  safeFileNamePart,
  saveCustomersListFile,
} from './customerListFile.ts';

const stamp = '2024-05-03T21:30:45.123Z';

const photo = (id: string, sortOrder: number, primary = 0, data = `jpeg-${id}`): Row => ({
  id,
  customer_id: 'c1',
  data,
  label: null,
  is_primary: primary,
  sort_order: sortOrder,
  created_at: stamp,
});

const customers: Row[] = [
  {
    id: 'c1',
    name: '  أحمد الحلبي ',
    phone: '0944 111 222',
    whatsapp: '   ',
    email: null,
    notes: ' يفضل الصباح ',
    is_vip: 1,
    preferred_barber_id: 'b1',
    is_archived: 0,
    archive_reason: '',
    visit_count: 12,
    total_paid: 90_000,
    created_at: stamp,
  },
  { id: 'c2', name: 'ليلى', is_vip: 0, is_archived: 1, archive_reason: 'انتقلت', preferred_barber_id: 'gone' },
  { id: 'c3', name: '   ' },
];

const photos = {
  c1: [photo('p3', 3), photo('p2', 2, 1), photo('empty', 0, 0, ''), ...[4, 5, 6, 7, 8, 9].map((n) => photo(`p${n}`, n)), photo('p1', 1)],
};

const built = (): CustomersListFile => buildCustomersListFile(customers, photos, { b1: 'أبو سامي' }, 'صالون النخبة', stamp);

describe('buildCustomersListFile', () => {
  it('writes each named customer with its details, barber by name and first six photos, primary first', () => {
    const file = built();
    expect(file).toEqual({
      schema: customersListSchemaId,
      version: 1,
      salon_name: 'صالون النخبة',
      exported_at: stamp,
      count: 2,
      customers: [
        {
          name: 'أحمد الحلبي',
          phone: '0944 111 222',
          notes: ' يفضل الصباح ',
          is_vip: true,
          preferred_barber_name: 'أبو سامي',
          is_archived: false,
          created_at: stamp,
          photos: ['p2', 'p1', 'p3', 'p4', 'p5', 'p6'].map((id) => ({
            data: `jpeg-${id}`,
            is_primary: id === 'p2' ? 1 : 0,
            sort_order: Number(id.slice(1)),
            created_at: stamp,
          })),
        },
        { name: 'ليلى', is_vip: false, is_archived: true, archive_reason: 'انتقلت', photos: [] },
      ],
    });
    expect(Object.keys(file)).toEqual(['schema', 'version', 'salon_name', 'exported_at', 'count', 'customers']);
    expect(Object.keys(file.customers[0] ?? {})).toEqual([
      'name',
      'phone',
      'notes',
      'is_vip',
      'preferred_barber_name',
      'is_archived',
      'created_at',
      'photos',
    ]);
  });

  it('is read back unchanged', () => {
    const file = built();
    expect(parseCustomersListFile(JSON.stringify(file, null, 2))).toEqual({ ok: true, payload: file });
  });
});

describe('parseCustomersListFile', () => {
  const document = (members: Row): string => JSON.stringify({ schema: customersListSchemaId, ...members });

  it.each<[string, string | null, string]>([
    ['missing', null, 'الملف فارغ.'],
    ['blank', ' \n ', 'الملف فارغ.'],
    ['not JSON', '{"schema":', 'الملف ليس بصيغة JSON صالحة — تأكد أنه ملف قائمة زبائن مصدَّر من التطبيق.'],
    ['a number', '42', 'محتوى الملف غير صالح.'],
    ['null', 'null', 'محتوى الملف غير صالح.'],
    ['a list', '[]', 'محتوى الملف غير صالح.'],
    [
      'a full backup',
      JSON.stringify({ app: 'kavelo-pro', version: 1, data: {} }),
      'هذا ملف نسخة احتياطية كاملة، لا قائمة زبائن مخصّصة. لاستعادته استخدم «استعادة نسخة احتياطية» من صفحة الإعدادات.',
    ],
    [
      'bare backup data',
      JSON.stringify({ data: { customers: [] }, schema: '' }),
      'هذا ملف نسخة احتياطية كاملة، لا قائمة زبائن مخصّصة. لاستعادته استخدم «استعادة نسخة احتياطية» من صفحة الإعدادات.',
    ],
    ['another format', JSON.stringify({ schema: 'other', customers: [] }), 'الملف ليس قائمة زبائن مصدَّرة من كافيلو برو (علامة الصيغة غير مطابقة).'],
    ['no customer list', document({ customers: {} }), 'لا توجد قائمة زبائن داخل الملف.'],
    ['no valid entry', document({ customers: [{ name: '  ' }, 'x', { name: 5 }] }), 'لم نجد زبائن صالحين داخل الملف.'],
  ])('refuses a file that is %s', (_, text, reason) => {
    expect(parseCustomersListFile(text)).toEqual({ ok: false, reason });
  });

  it('keeps the valid entries and photos, normalising what it reads', () => {
    const manyPhotos = [{ data: '' }, 'x', ...Array.from({ length: 9 }, (_, i) => ({ data: `d${i}`, is_primary: i === 0, sort_order: 'x' }))];
    const result = parseCustomersListFile(
      document({
        version: '2',
        salon_name: '  ',
        exported_at: 17,
        count: 99,
        customers: [null, { name: ' نور ', phone: 944, email: ' a@b ', is_vip: 'yes', is_archived: 1, photos: manyPhotos }],
      }),
    );
    expect(result).toEqual({
      ok: true,
      payload: {
        schema: customersListSchemaId,
        version: 1,
        exported_at: '',
        count: 1,
        customers: [
          {
            name: 'نور',
            email: ' a@b ',
            is_vip: false,
            is_archived: true,
            photos: Array.from({ length: 6 }, (_, i) => ({ data: `d${i}`, is_primary: i === 0 ? 1 : 0, sort_order: 0 })),
          },
        ],
      },
    });
  });
});

describe('matchCustomersListRows', () => {
  it('skips entries already stored (never the walk-in) and counts the photos of the new ones', () => {
    const file = built();
    const entries = [...file.customers, { name: 'زبون غير دائم', is_vip: false, is_archived: false, photos: [{ data: 'x', is_primary: 1 as const, sort_order: 1 }] }];
    const existing = [
      { id: 'walk_in', name: 'زبون غير دائم', phone: null },
      { id: 'old', name: 'Ahmad', phone: '+963944111222' },
    ];
    const match = matchCustomersListRows({ ...file, customers: entries }, existing);
    expect(match.rows.map((row) => [row.customer.name, row.status])).toEqual([
      ['أحمد الحلبي', 'duplicate'],
      ['ليلى', 'new'],
      ['زبون غير دائم', 'new'],
    ]);
    expect([match.newCount, match.dupCount, match.photoCount]).toEqual([2, 1, 1]);
  });
});

describe('file names', () => {
  it.each<[string, string, string]>([
    ['صالون/النخبة:دمشق', stamp, 'قائمة-زبائن-صالون-صالون النخبة دمشق-2024-05-03_21-30.json'],
    ['  ', '2024-01-09T05:07:00Z', 'قائمة-زبائن-صالون-الصالون-2024-01-09_05-07.json'],
    ['a*?"<>|\tb', stamp, 'قائمة-زبائن-صالون-a b-2024-05-03_21-30.json'],
  ])('%j at %s', (salon, exportedAt, name) => {
    expect(customersListFileName(salon, exportedAt)).toBe(name);
  });

  it('falls back to the current UTC time for a short time stamp', () => {
    expect(customersListFileName('X', '2024')).toMatch(/^قائمة-زبائن-صالون-X-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}\.json$/);
    expect(safeFileNamePart('', 'بديل')).toBe('بديل');
  });
});

describe('saving and opening through the host', () => {
  let host: HostRunner;
  beforeEach(async () => {
    host = await startHostRunner();
  });
  afterEach(() => host.close());

  /** The real file commands, with the native dialogs answered by the test. */
  const shell = (chosen: string | null, asked: unknown[]): HostAccess => ({
    isDesktopShell: true,
    commands: hostCommandsOver((name, args) => {
      if (name.endsWith('_dialog')) {
        asked.push(args);
        return Promise.resolve(chosen);
      }
      return host.invoke(name, args);
    }),
  });

  it('writes the file indented by two spaces under the offered name and reads it back', async () => {
    const path = join(host.dataHome, 'list.json');
    const asked: unknown[] = [];
    const file = built();
    expect(await saveCustomersListFile(shell(path, asked), file)).toBe(path);
    expect(asked).toEqual([{ defaultName: customersListFileName(file.salon_name, file.exported_at) }]);
    const opened = await openCustomersListFile(shell(path, asked));
    expect(opened).toEqual({ text: JSON.stringify(file, null, 2), name: 'list.json' });
  });

  it('answers null for a cancelled dialog and outside the shell', async () => {
    expect(await saveCustomersListFile(shell(null, []), built())).toBeNull();
    expect(await openCustomersListFile(shell(null, []))).toBeNull();
    expect(await openCustomersListFile({ ...shell('/x', []), isDesktopShell: false })).toBeNull();
  });
});
