// The store's benchmarks run under Vitest from ui/ (where its packages are), with the repository as root;
// store.sh names the one to run.
import { fileURLToPath } from 'node:url';

export default {
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: [process.env.KAVELO_BENCH_TEST ?? 'bench/checkout.bench.ts'],
    testTimeout: 3_600_000,
    hookTimeout: 600_000,
  },
};
