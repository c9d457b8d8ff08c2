import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { resolve } from 'node:path';
import type { Plugin as PostcssPlugin } from 'postcss';

/**
 * The rules that style every element's ::before and ::after (the base
 * styles' box-sizing and border reset, the utilities' defaults of their
 * custom properties) without the pseudo-elements, which this interface never
 * fills: WebKit works out the style of both pseudo-elements of every element
 * while such a rule stands, which made the style of a list of a hundred
 * customers three times as costly.
 */
const everyPseudoElement = /^\*?::?(before|after)$/;
const withoutPseudoElementDefaults: PostcssPlugin = {
  postcssPlugin: 'without-pseudo-element-defaults',
  Rule(rule) {
    const kept = rule.selectors.filter((selector) => !everyPseudoElement.test(selector.trim()));
    if (kept.length === rule.selectors.length) return;
    if (kept.length === 0) rule.remove();
    else rule.selectors = kept;
  },
};

// The maker's name and contacts are a build setting: another file of the same layout may stand in.
const makerConfig = process.env.KAVELO_MAKER_CONFIG;

export default defineConfig({
  // Relative URLs: the host serves dist/ under its own scheme, not from a web root.
  base: './',
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: makerConfig ? [{ find: /^.*\/config\/maker\.json$/, replacement: resolve(makerConfig) }] : [],
  },
  css: { postcss: { plugins: [withoutPseudoElementDefaults] } },
  // Nothing is copied verbatim into dist/; everything goes through the bundle.
  publicDir: false,
  server: {
    port: 1420,
    strictPort: true,
    // The PIN settings live in config/ beside ui/, shared with the host.
    fs: { allow: ['.', '../config'] },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: false,
    // Fonts and logos stay separate files so the host's asset table serves them by path.
    assetsInlineLimit: 0,
  },
});
