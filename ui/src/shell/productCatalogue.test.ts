import { describe, expect, it } from 'vitest';
import { formatDayMonthYear, isCurrentProduct, maxProducts, parseProductManifest } from './productCatalogue.ts';

const product = (n: number) => ({ nameAr: `تطبيق ${n}`, nameEn: `App ${n}` });

describe('parseProductManifest', () => {
  it('normalises entries and drops what cannot be trusted', () => {
    expect(parseProductManifest({
      version: 'x',
      updatedAt: '2026-11-01',
      products: [
        'not an entry',
        { nameAr: ' ', nameEn: 'No Arabic' },
        { nameAr: ' نظام ', nameEn: '  Big   Shop  App ', icon: ' 🛒 ', image: 'javascript:alert(1)', url: 'HTTPS://maker.example/shop', badge: 'hot' },
        { id: 'x1', nameAr: 'ب', nameEn: 'B', desc: 'وصف', image: 'http://maker.example/b.png', badge: 'featured' },
      ],
    })).toEqual({
      version: 1,
      updatedAt: '2026-11-01',
      products: [
        { id: 'big-shop-app', nameAr: 'نظام', nameEn: 'Big   Shop  App', desc: '', icon: '🛒', url: 'HTTPS://maker.example/shop' },
        { id: 'x1', nameAr: 'ب', nameEn: 'B', desc: 'وصف', image: 'http://maker.example/b.png', badge: 'featured' },
      ],
    });
  });

  it('keeps the first thirty and refuses documents with nothing to show', () => {
    const many = parseProductManifest({ version: 3, products: Array.from({ length: 40 }, (_, i) => product(i)) });
    expect(many?.products.map((p) => p.nameEn)).toEqual(Array.from({ length: maxProducts }, (_, i) => `App ${i}`));
    for (const bad of [null, [], { products: {} }, { products: [{ nameAr: 'x' }, 5] }]) expect(parseProductManifest(bad)).toBeNull();
  });
});

describe('catalogue wording', () => {
  it.each([
    ['Kavelo Pro', true],
    ['  KAVELO PRO Desktop ', true],
    ['Kavelo', false],
    ['My Kavelo Pro', false],
  ])('%s is the current product: %s', (name, current) => expect(isCurrentProduct(name)).toBe(current));

  it('writes dates as day-month-year', () => {
    expect(formatDayMonthYear('2026-03-05T10:00:00')).toBe('05-03-2026');
    expect(formatDayMonthYear('')).toBe('');
    expect(formatDayMonthYear('soon')).toBe('soon');
  });
});
