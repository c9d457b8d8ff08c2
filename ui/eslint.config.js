// Lint for the interface: typescript-eslint's recommended rules, the two
// rules of hooks and the import rules of the folders. The lint packages live in lint/ with their own TypeScript,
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
  // Host access. Screens reach the host only through store actions: a screen
  // folder imports types from storage/ but never a value. The bridge itself is
  // imported only by storage/ and by the store's composition, which hands the
  // host commands to the store's environment. Tests wire the host in themselves.
  {
    files: ['src/{appointments,cash,customers,reports,settings,staff,users,shell}/**/*.{ts,tsx}'],
    ignores: ['**/*.test.{ts,tsx}'],
    rules: {
      '@typescript-eslint/no-restricted-imports': ['error', {
        patterns: [{
          regex: '(^|/)storage/',
          allowTypeImports: true,
          message: 'Screens reach the host through store actions; only types come from storage/.',
        }],
      }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: [
      'src/storage/**',
      'src/store/createAppStore.ts',
      'src/{appointments,cash,customers,reports,settings,staff,users,shell}/**',
    ],
    rules: {
      '@typescript-eslint/no-restricted-imports': ['error', {
        patterns: [{
          regex: '(^|/)storage/hostBridge(\\.ts)?$',
          allowTypeImports: true,
          message: 'Only storage/ and the store\'s composition reach the bridge; use the host commands of the store\'s environment.',
        }],
      }],
    },
  },
  {
    // Test fixtures named use* register beforeEach/afterEach; no component runs there.
    files: ['**/*.test.{ts,tsx}', 'src/store/testHost.ts'],
    rules: { 'react-hooks/rules-of-hooks': 'off' },
  },
);
