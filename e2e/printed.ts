/*
 * What the program printed in its print-to-file test mode: start the
 * program with `printEnv(path)` and read the finished PDF with
 * `printedDocument(path)` (its text through pdftotext, its page count and
 * page size through pdfinfo). The program writes the file under another
 * name and renames it when the document is whole, so its appearance means
 * printing ended. The text comes back with Arabic presentation forms folded
 * to plain letters (NFKC) and without bidirectional marks, so it compares
 * with the texts the page shows.
 */
import { execFileSync } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';

export interface PrintedDocument {
  readonly text: string;
  readonly pages: number;
  /* Page size in PostScript points, as pdfinfo reports it for page 1. */
  readonly pageWidth: number;
  readonly pageHeight: number;
}

export function printEnv(pdfPath: string): Record<string, string> {
  return { KAVELO_PRINT_TO_FILE: pdfPath };
}

export async function printedDocument(pdfPath: string, timeoutMs = 20_000): Promise<PrintedDocument> {
  const deadline = Date.now() + timeoutMs;
  while (!existsSync(pdfPath)) {
    if (Date.now() > deadline) throw new Error(`nothing was printed to ${pdfPath}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  const raw = execFileSync('pdftotext', ['-layout', pdfPath, '-'], { encoding: 'utf8' });
  const text = raw.normalize('NFKC').replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, '');
  const info = execFileSync('pdfinfo', [pdfPath], { encoding: 'utf8' });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? NaN);
  const size = /^Page size:\s+([\d.]+) x ([\d.]+)/m.exec(info);
  return { text, pages, pageWidth: Number(size?.[1] ?? NaN), pageHeight: Number(size?.[2] ?? NaN) };
}

/* Clears the file so the next print can be waited for. */
export function forgetPrinted(pdfPath: string): void {
  rmSync(pdfPath, { force: true });
}
