/*
 * A native dialog through the bridge, answered by the test hook: the page's
 * call stays open while the dialog waits, other commands are answered in
 * the meantime, and the chosen path arrives when the dialog closes.
 */
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';
import { describeApp } from '../harness.ts';

const hookDir = mkdtempSync(join(tmpdir(), 'kavelo-dialog-'));
const hook = join(hookDir, 'answer');
after(() => rmSync(hookDir, { recursive: true, force: true }));

async function until<T>(probe: () => T | undefined, what: string): Promise<T> {
  for (let i = 0; i < 400; i++) {
    const value = probe();
    if (value !== undefined) return value;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}`);
}

describeApp('a native dialog', (it) => {
  it('answers the chosen path while other commands go on', async (app) => {
    await app.evaluate(`
      window.__dialogDone = false;
      window.__dialog = window.hostBridge.invoke('save_backup_dialog', { defaultName: 'kavelo-pro-backup-2026-12-16.json' })
        .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }))
        .finally(() => { window.__dialogDone = true; });
      return true;`);
    const asked = await until(() => (existsSync(`${hook}.request`) ? readFileSync(`${hook}.request`, 'utf8') : undefined),
      'the dialog request');
    assert.deepEqual(JSON.parse(asked), {
      kind: 'save_file',
      title: 'حفظ نسخة احتياطية',
      filters: [{ name: 'نسخة احتياطية (JSON)', extensions: ['json'] }],
      default_name: 'kavelo-pro-backup-2026-12-16.json',
    });

    assert.deepEqual(await app.invoke('shell:app.version'), { ok: true, value: '2.0.0' });
    assert.deepEqual(await app.invoke('load_products_cache'), { ok: true, value: null });
    assert.equal(await app.evaluate(`return window.__dialogDone;`), false, 'still waiting for its answer');

    writeFileSync(`${hook}.tmp`, '/home/salon/backup.json');
    renameSync(`${hook}.tmp`, hook);
    assert.deepEqual(await app.evaluate(`return await window.__dialog;`), { ok: true, value: '/home/salon/backup.json' });
  });
}, { env: { KAVELO_DIALOG_ANSWER: hook } });
