/*
 * The product's title, in Arabic and in Latin letters. The Arabic one is
 * also the document title to fall back on after printing.
 */

export const appTitle = 'كافيلو برو 2026';

export const appTitleLatin = 'Kavelo Pro 2026';
