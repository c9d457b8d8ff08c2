// Lint for the interface: typescript-eslint's recommended rules and the two
// rules of hooks. The lint packages live in lint/ with their own TypeScript,
// because typescript-eslint parses through the TypeScript 5 compiler API.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const lintRequire = createRequire(new URL('./lint/package.json', import.meta.url));
const load = async (name) => (await import(pathToFileURL(lintRequire.resolve(name)).href)).default;

const js = await load('@eslint/js');
const reactHooks = await load('eslint-plugin-react-hooks');
const tseslint = await load('typescript-eslint');

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'lint/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // Dropping keys by destructuring them into a rest object is intended.
      '@typescript-eslint/no-unused-vars': ['error', { ignoreRestSiblings: true, argsIgnorePattern: '^_' }],
    },
  },
  {
    // Test fixtures named use* register beforeEach/afterEach; no component runs there.
    files: ['**/*.test.{ts,tsx}', 'src/store/testHost.ts'],
    rules: { 'react-hooks/rules-of-hooks': 'off' },
  },
);
