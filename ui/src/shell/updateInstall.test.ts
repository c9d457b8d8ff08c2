import { describe, expect, it } from 'vitest';
import type { ShellUpdaterEvent } from '../storage/hostCommands.ts';
import { downloadAndInstallUpdate, downloadPercent, downloadProgressText, formatByteSize, type UpdateInstall } from './updateInstall.ts';

function installReporting(events: readonly unknown[], failure?: unknown): UpdateInstall {
  return async (onEvent) => {
    for (const e of events) onEvent(e as ShellUpdaterEvent);
    if (failure !== undefined) throw failure;
  };
}

describe('downloadAndInstallUpdate', () => {
  it('adds the chunks up and ends at the total', async () => {
    const install = installReporting([
      { event: 'Started', data: { contentLength: 3000 } },
      { event: 'Progress', data: { chunkLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 1500 } },
      { event: 'Finished' },
    ]);
    const seen: [number, number | null][] = [];
    await downloadAndInstallUpdate(install, (d, t) => seen.push([d, t]));
    expect(seen).toEqual([[0, 3000], [1000, 3000], [2500, 3000], [3000, 3000]]);
  });

  it('reports only the downloaded bytes when the size is unknown, and passes a failure on', async () => {
    const install = installReporting(
      [{ event: 'Started', data: { contentLength: null } }, { event: 'Progress', data: { chunkLength: 'x' } },
        { event: 'Progress', data: { chunkLength: 700 } }, { event: 'Finished' }],
      "the package's signature does not verify",
    );
    const seen: [number, number | null][] = [];
    await expect(downloadAndInstallUpdate(install, (d, t) => seen.push([d, t]))).rejects.toBe(
      "the package's signature does not verify",
    );
    expect(seen).toEqual([[0, null], [0, null], [700, null]]);
  });
});

describe('sizes and progress in words', () => {
  it.each([
    [512, '512 بايت'],
    [1536, '2 ك.ب'],
    [1572864, '1.5 م.ب'],
  ])('%d bytes read %s', (bytes, text) => expect(formatByteSize(bytes)).toBe(text));

  it('shows the percentage only with a known total, capped at 100', () => {
    expect(downloadProgressText(1536, 1572864)).toBe('0% (2 ك.ب / 1.5 م.ب)');
    expect(downloadProgressText(786432, 1572864)).toBe('50% (768 ك.ب / 1.5 م.ب)');
    expect(downloadProgressText(1536, null)).toBe('2 ك.ب');
    expect(downloadPercent(10, 0)).toBeNull();
    expect(downloadPercent(2000, 1000)).toBe(100);
  });
});
