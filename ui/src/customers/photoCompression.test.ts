import { describe, expect, it } from 'vitest';
import { fitWithin, photoAddFailure, photoMaxSide } from './photoCompression.ts';

describe('fitWithin', () => {
  it.each<[number, number, number, number]>([
    [4000, 3000, 640, 480],
    [3000, 4000, 480, 640],
    [500, 300, 500, 300],
    [640, 640, 640, 640],
    [641, 100, 640, 100],
    [1001, 1000, 640, 639],
    [10, 5000, 1, 640],
  ])('%i x %i fits as %i x %i', (width, height, w, h) => {
    expect(fitWithin(width, height, photoMaxSide)).toEqual({ width: w, height: h });
  });
});

describe('photoAddFailure', () => {
  it.each<[unknown, string, boolean]>([
    [new Error('PHOTO_LIMIT_REACHED'), 'لا يمكن إضافة أكثر من 6 صور للزبون الواحد.', true],
    [new Error('NOT_AN_IMAGE'), 'الملف المختار ليس صورة.', false],
    [new Error('IMAGE_DECODE_FAILED'), 'تعذّرت معالجة إحدى الصور، تم تخطّيها.', false],
    [new Error('COMPRESS_FAILED'), 'تعذّرت معالجة إحدى الصور، تم تخطّيها.', false],
    [new Error('READ_FAILED'), 'تعذّرت إضافة إحدى الصور.', false],
    [new Error('NO_CANVAS_CTX'), 'تعذّرت إضافة إحدى الصور.', false],
    ['disk I/O error', 'تعذّرت إضافة إحدى الصور.', false],
  ])('%o', (error, text, stop) => {
    expect(photoAddFailure(error)).toEqual({ text, stop });
  });
});
