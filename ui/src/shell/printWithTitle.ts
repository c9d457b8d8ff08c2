/*
 * Printing with a document title of our own: the title is what the print
 * output's page header shows, and an isolation class on the body lets the
 * stylesheet print one area only. Both are undone after printing, also when
 * the "afterprint" event never comes.
 */
import { appTitle } from './appTitle.ts';

export type PrintIsolationClass = 'printing-receipt' | 'printing-statement' | 'printing-board';

export interface PrintRequest {
  readonly title: string;
  readonly isolationClass?: PrintIsolationClass | undefined;
}

export function printWithTitle({ title, isolationClass }: PrintRequest): void {
  const previousTitle = document.title;
  document.title = title;
  if (isolationClass !== undefined) document.body.classList.add(isolationClass);

  let restored = false;
  const restore = (): void => {
    if (restored) return;
    restored = true;
    window.removeEventListener('afterprint', restore);
    document.title = previousTitle === '' ? appTitle : previousTitle;
    if (isolationClass !== undefined) document.body.classList.remove(isolationClass);
  };
  window.addEventListener('afterprint', restore, { once: true });
  try {
    window.print();
  } finally {
    restore();
  }
}
