/*
 * The harness against stand-in runners whose timing the real one cannot be
 * made to show on demand: answers that arrive after the first process has
 * ended (as after restart_app), and output that is no answer.
 */
import { chmod, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

let scripts: string;
beforeEach(async () => {
  scripts = await mkdtemp(join(tmpdir(), 'kavelo-runner-stand-in-'));
});
afterEach(async () => {
  vi.unstubAllEnvs();
  vi.resetModules();
  await rm(scripts, { recursive: true, force: true });
});

async function runnerFrom(body: string) {
  const path = join(scripts, 'runner.sh');
  await writeFile(path, '#!/bin/sh\n' + body + '\n');
  await chmod(path, 0o755);
  vi.stubEnv('KAVELO_COMMAND_RUNNER', path);
  const { startHostRunner } = await import('./hostRunner.ts');
  return startHostRunner();
}

describe('startHostRunner', () => {
  it.each([
    ['a process that took over the output after the first one ended', `read line; (sleep 0.3; echo '{"id":1,"ok":"late"}'; cat >/dev/null) & exit 0`],
    ['a line split across writes', `read line; printf '{"id":1,'; sleep 0.1; printf '"ok":"late"}\\n'; cat >/dev/null`],
  ])('takes the answer of %s', async (_, body) => {
    const host = await runnerFrom(body);
    await expect(host.invoke('get_setting', { key: 'k' })).resolves.toBe('late');
    await host.close();
    await expect(stat(host.dataHome)).rejects.toHaveProperty('code', 'ENOENT');
  });

  it.each([
    ['no JSON', 'not json'],
    ['JSON without an id', 'null'],
  ])('fails the waiting calls with an Error when a line is %s', async (_, line) => {
    const host = await runnerFrom(`read line; echo '${line}'; cat >/dev/null`);
    await expect(host.invoke('get_setting', { key: 'k' })).rejects.toThrow(`a line that is no answer: ${line}`);
    await expect(host.invoke('get_setting', { key: 'k' })).rejects.toBeInstanceOf(Error);
    await host.close();
  });

  it('rejects the calls still owed with an Error when the runner ends for good', async () => {
    const host = await runnerFrom(`read line; echo 'gone' >&2; exit 3`);
    await expect(host.invoke('get_setting', { key: 'k' })).rejects.toThrow('command-runner ended (3): gone');
    await host.close();
  });
});
