import { afterEach, describe, expect, it, vi } from 'vitest';
import { pageIds } from '../users/roles.ts';

type HostCall = [name: string, args: unknown];

/** Loads the help module on a fresh page, with or without the shell's bridge. */
async function loadHelp(bridge: 'none' | ((name: string) => Promise<unknown>)) {
  const calls: HostCall[] = [];
  const opened: string[] = [];
  const page: Record<string, unknown> = { open: (url: string, target: string) => opened.push(`${target} ${url}`) };
  if (bridge !== 'none') {
    page.hostBridge = {
      invoke: (name: string, args: unknown) => {
        calls.push([name, args]);
        return bridge(name);
      },
    };
  }
  vi.resetModules();
  vi.stubGlobal('window', page);
  const help = await import('./help.ts');
  const { hostCommands } = await import('../storage/hostCommands.ts');
  const host = { isDesktopShell: bridge !== 'none', commands: hostCommands };
  return { help, open: (file: string) => help.openHelp(host, file), calls, opened };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('help files', () => {
  it.each([
    ['dashboard', '01.html'],
    ['appointments', '02.html'],
    ['customer_statement', '07.html'],
    ['financial_statements', '12.html'],
    ['hr', '18.html'],
    ['hr_reports', '19.html'],
    ['settings', '20.html'],
    ['activity', '21.html'],
    ['kitchen', 'index.html'],
    ['toString', 'index.html'],
  ])('%s opens %s', async (pageKey, file) => {
    const { help } = await loadHelp('none');
    expect(help.helpFileFor(pageKey)).toBe(file);
  });

  it('every page id has its own file, "01.html" to "21.html"', async () => {
    const { help } = await loadHelp('none');
    const files = pageIds.map((page) => help.helpFiles[page]).sort();
    expect(files).toEqual(pageIds.map((_, index) => `${String(index + 1).padStart(2, '0')}.html`));
  });
});

describe('opening help', () => {
  const online = 'https://tarnwick.com/kavelopro/help/06.html';
  const refuse = (names: string[]) => (name: string) =>
    names.includes(name) ? Promise.reject('ملف المساعدة غير موجود.') : Promise.resolve(null);

  it.each([
    ['the local file opens', refuse([]), [['open_help', { page: '06.html' }]], []],
    [
      'a missing local file opens the online guide',
      refuse(['open_help']),
      [['open_help', { page: '06.html' }], ['open_external', { url: online }]],
      [],
    ],
    [
      'when the opener fails too, a new window',
      refuse(['open_help', 'open_external']),
      [['open_help', { page: '06.html' }], ['open_external', { url: online }]],
      [`_blank ${online}`],
    ],
    ['outside the shell, a new window', 'none', [], [`_blank ${online}`]],
  ] as const)('%s', async (_, bridge, hostCalls, windows) => {
    const { open, calls, opened } = await loadHelp(bridge);
    await open('06.html');
    expect(calls).toEqual(hostCalls);
    expect(opened).toEqual(windows);
  });

  it('the general help is "index.html"', async () => {
    const { help, open, calls } = await loadHelp(refuse([]));
    await open(help.generalHelpFile);
    expect(calls).toEqual([['open_help', { page: 'index.html' }]]);
  });
});
