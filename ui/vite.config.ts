import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { resolve } from 'node:path';

// The maker's name and contacts are a build setting: another file of the same layout may stand in.
const makerConfig = process.env.KAVELO_MAKER_CONFIG;

export default defineConfig({
  // Relative URLs: the host serves dist/ under its own scheme, not from a web root.
  base: './',
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: makerConfig ? [{ find: /^.*\/config\/maker\.json$/, replacement: resolve(makerConfig) }] : [],
  },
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
