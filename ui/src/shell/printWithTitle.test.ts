import { afterEach, expect, it, vi } from 'vitest';
import { appTitle } from './appTitle.ts';
import { printWithTitle } from './printWithTitle.ts';

/** A page whose print call reports what was on show while printing. */
function fakePage(title: string, firesAfterprint: boolean) {
  const classes = new Set<string>();
  const listeners = new Set<() => void>();
  const doc = { title, body: { classList: { add: (c: string) => classes.add(c), remove: (c: string) => classes.delete(c) } } };
  const seen: { title: string; classes: string[] }[] = [];
  const win = {
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    print: () => {
      seen.push({ title: doc.title, classes: [...classes] });
      if (firesAfterprint) for (const listener of [...listeners]) listener();
    },
  };
  vi.stubGlobal('document', doc);
  vi.stubGlobal('window', win);
  return { doc, classes, listeners, seen };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

it.each([
  ['afterprint comes', 'صالون الأناقة — لوحة', true],
  ['afterprint never comes', 'صالون الأناقة — لوحة', false],
  ['an empty title falls back to the product title', '', true],
])('%s: the title and class hold while printing and are undone after', (_, before, fires) => {
  const page = fakePage(before, fires);
  printWithTitle({ title: 'صالون الأناقة — إيصال قبض', isolationClass: 'printing-receipt' });
  expect(page.seen).toEqual([{ title: 'صالون الأناقة — إيصال قبض', classes: ['printing-receipt'] }]);
  expect(page.doc.title).toBe(before === '' ? appTitle : before);
  expect(page.classes.size).toBe(0);
  expect(page.listeners.size).toBe(0);
});
