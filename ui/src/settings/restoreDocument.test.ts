import { describe, expect, it } from 'vitest';
import type { FullBackup } from './backupDocument.ts';
import { backupDay, readChosenBackup } from './restoreDocument.ts';

describe('readChosenBackup', () => {
  it.each([
    ['{"data":{}}', true],
    ['{"app":"kavelo-pro","data":{"users":[]}}', true],
    ['not json', 'تعذر قراءة الملف — تأكد أنه ملف JSON صالح'],
    ['[1,2]', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['{"users":[]}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['{"data":null}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['{"data":0}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['{"data":""}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['null', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو'],
    ['{"data":{"customers":null,"expenses":[{}],"no_such_table":"x"}}', true],
    ['{"data":{"customers":"x"}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «customers» ليست قائمة سجلات'],
    ['{"data":{"customers":{"id":"c1"}}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «customers» ليست قائمة سجلات'],
    ['{"data":{"leaves":5}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «leaves» ليست قائمة سجلات'],
    ['{"data":{"users":[{"id":"u"}],"debts":[{"id":"d"},7]}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «debts» ليست قائمة سجلات'],
    ['{"data":{"debts":[null]}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «debts» ليست قائمة سجلات'],
    ['{"data":{"debts":[[]]}}', 'الملف ليس نسخة احتياطية صالحة لكافيلو برو: «debts» ليست قائمة سجلات'],
  ])('%s', (text, expected) => {
    const read = readChosenBackup(text);
    expect(read.ok ? true : read.error).toBe(expected);
  });
});

describe('backupDay', () => {
  it.each([
    ['2026-03-04T10:00:00.000Z', '2026-03-04'],
    [undefined, 'غير معروف'],
  ])('%s gives %s', (exportedAt, day) => {
    expect(backupDay({ exported_at: exportedAt, data: {} } as unknown as FullBackup)).toBe(day);
  });
});
