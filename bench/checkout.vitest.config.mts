// The checkout benchmark runs under Vitest from ui/ (where its packages are), with the repository as root.
import { fileURLToPath } from 'node:url';

export default {
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: ['bench/checkout.bench.ts'],
    testTimeout: 3_600_000,
    hookTimeout: 600_000,
  },
};
