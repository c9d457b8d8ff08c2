/*
 * Reading a chosen backup file before the restore is confirmed: it must be
 * JSON and an object with a `data` member (an empty object counts) whose
 * collections are lists of rows.
 */
import { backupDataOf, backupDataProblem, type FullBackup } from './backupDocument.ts';

export type ChosenBackup = { ok: true; document: FullBackup } | { ok: false; error: string };

export const unreadableFileText = 'تعذر قراءة الملف — تأكد أنه ملف JSON صالح';

export function readChosenBackup(text: string): ChosenBackup {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ok: false, error: unreadableFileText };
  }
  const data = typeof value === 'object' && value !== null ? (value as { data?: unknown }).data : undefined;
  if (!data) return { ok: false, error: 'الملف ليس نسخة احتياطية صالحة لكافيلو برو' };
  const problem = backupDataProblem(backupDataOf(value as FullBackup));
  return problem === null ? { ok: true, document: value as FullBackup } : { ok: false, error: problem };
}

/** The day the backup was taken, as its confirmation names it. */
export function backupDay(document: FullBackup): string {
  const at = (document as { exported_at?: unknown }).exported_at;
  return typeof at === 'string' && at !== '' ? (at.split('T')[0] ?? at) : 'غير معروف';
}
