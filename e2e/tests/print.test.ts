/*
 * window.print() in the real window: the shell answers the page's print
 * request itself; in the test mode the document lands in a PDF file with
 * the page's print styles applied.
 */
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describeApp } from '../harness.ts';
import { forgetPrinted, printedDocument, printEnv } from '../printed.ts';

const pdf = join(mkdtempSync(join(tmpdir(), 'kavelo-print-')), 'printed.pdf');

describeApp('printing', (it) => {
  it('prints the page with its print styles to the file, without a dialog', async (app) => {
    await app.waitFor('#root > *');
    forgetPrinted(pdf);
    await app.evaluate(`
      const style = document.createElement('style');
      style.textContent = '@media print { body * { display: none !important; } #printed, #printed * { display: block !important; } }';
      document.head.appendChild(style);
      const area = document.createElement('div');
      area.id = 'printed';
      area.textContent = 'Printed receipt 12345 إيصال';
      document.body.appendChild(area);
      const screenOnly = document.createElement('div');
      screenOnly.textContent = 'Screen only text';
      document.body.appendChild(screenOnly);
      window.print();`);
    const printed = await printedDocument(pdf);
    assert.match(printed.text, /Printed receipt 12345/);
    assert.match(printed.text, /إيصال/, 'the Arabic text is printed');
    assert.doesNotMatch(printed.text, /Screen only text/);
    assert.equal(printed.pages, 1);
  });
}, { env: printEnv(pdf) });
