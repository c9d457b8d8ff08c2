import { describe, expect, it } from 'vitest';
import { startHostRunner } from '../../testing/hostRunner.ts';
import { errorText, failedText, failureText, fileErrorText } from './errorText.ts';

it.each<[unknown, string]>([
  ['disk full', 'disk full'],
  ['', 'خطأ غير معروف'],
  [new Error('boom'), 'boom'],
  [{ code: 5 }, '{"code":5}'],
  [undefined, 'خطأ غير معروف'],
])('errorText(%o) is %o', (error, text) => {
  expect(errorText(error)).toBe(text);
});

describe('a failure line', () => {
  // The host's answer when its disk failed at the commit: the action may be saved.
  const unknown = 'تعذّر التأكد من حفظ العملية بسبب خطأ في القرص — أعد تشغيل البرنامج قبل المتابعة: disk I/O error';
  it.each<[string, unknown, string, string]>([
    ['a plain failure', 'disk full', 'تعذّر الحفظ: disk full', 'تعذّر الحفظ — حاول مجدداً'],
    ['an unknown outcome', unknown, unknown, unknown],
    ['an unknown outcome thrown as an error', new Error(unknown), unknown, unknown],
  ])('%s', (_, error, led, fixed) => {
    expect(failureText('تعذّر الحفظ: ', error)).toBe(led);
    expect(failedText('تعذّر الحفظ — حاول مجدداً', error)).toBe(fixed);
  });
});

describe('fileErrorText', () => {
  it.each<[unknown, string]>([
    ['parse error at line 1, column 4: syntax error while parsing value - invalid literal; last read: \'12x\'',
     'الملف ليس JSON صالحاً: parse error at line 1, column 4: syntax error while parsing value - invalid literal; last read: \'12x\''],
    ["Invalid demo JSON: number overflow parsing '1e400'", "الملف ليس JSON صالحاً: number overflow parsing '1e400'"],
    ['Invalid demo JSON: parse error at line 3, column 1: nesting deeper than 64 levels',
     'الملف ليس JSON صالحاً: parse error at line 3, column 1: nesting deeper than 64 levels'],
    ['Invalid demo JSON: parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: \'{\n\'',
     'الملف ليس JSON صالحاً: parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: \'{\n\''],
    // Not the reader's refusal of the text: the screen's own sentence is enough.
    ['table customers has no column named nope', 'table customers has no column named nope'],
    ["Invalid demo file format: missing 'data' object", "Invalid demo file format: missing 'data' object"],
    ['Expected JSON object', 'Expected JSON object'],
    ['', 'خطأ غير معروف'],
  ])('fileErrorText(%o) is %o', (error, text) => {
    expect(fileErrorText(error)).toBe(text);
  });

  it("leads the host's refusal of a backup its reader cannot take with the sentence", async () => {
    const host = await startHostRunner();
    try {
      await host.invoke('init_db');
      // JSON.parse takes a lone surrogate, the host's reader does not.
      const refused = await host.invoke('restore_backup', { json: '{"customers":[{"id":"c1","name":"\\ud800"}]}' }).then(
        () => 'restored',
        (failure: unknown) => fileErrorText(failure),
      );
      expect(refused).toMatch(/^الملف ليس JSON صالحاً: parse error at line 1, column \d+: syntax error while parsing value - invalid string: surrogate /);
    } finally {
      await host.close();
    }
  });
});
