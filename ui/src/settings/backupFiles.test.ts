import { describe, expect, it } from 'vitest';
import { autoBackupKeep, backupFileName } from './backupFiles.ts';

describe('autoBackupKeep', () => {
  it.each<[string | null, number]>([
    [null, 7], ['', 7], ['0', 7], ['-4', 7], ['abc', 7], ['12x', 7],
    ['2', 3], ['100', 30], ['7.6', 8], ['12', 12], [' 9 ', 9],
  ])('%s keeps %i', (stored, keep) => {
    expect(autoBackupKeep(stored)).toBe(keep);
  });
});

describe('backupFileName', () => {
  it('takes the UTC date of the moment', () => {
    expect(backupFileName('2026-12-15T23:30:00.000Z')).toBe('kavelo-pro-backup-2026-12-15.json');
  });
});
