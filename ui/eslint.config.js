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

// Screen folders: no folder imports another folder's screen parts (its .tsx
// files); shared parts come from shell/ and its kit, rule modules (.ts) stay open.
// The exceptions are today's compositions, each named with its reason. This
// uses the base no-restricted-imports, so that it does not replace the storage
// and bridge rules below, which use the typescript-eslint form on the same files.
const screenFolders = ['appointments', 'cash', 'customers', 'reports', 'settings', 'staff', 'users'];
const screenPartsOutside = (folder, allowed = []) => ({
  files: [`src/${folder}/**/*.{ts,tsx}`],
  rules: {
    'no-restricted-imports': ['error', {
      patterns: [{
        group: [
          ...screenFolders.filter((other) => other !== folder).map((other) => `**/${other}/*.tsx`),
          ...allowed.map((path) => `!**/${path}`),
        ],
        message: 'A screen folder imports no other folder\'s screen parts: shared parts live in shell/ and shell/kit.',
      }],
    }],
  },
});
const screenPartRules = [
  // The booking dialogs add a customer through the customers' own form and choose barbers with the staff's select.
  screenPartsOutside('appointments', ['customers/CustomerForm.tsx', 'staff/BarberSelect.tsx']),
  screenPartsOutside('cash'),
  screenPartsOutside('customers'),
  // The dashboard shows the daily closing's rate editor.
  screenPartsOutside('reports', ['cash/RatesEditor.tsx']),
  // The settings page holds the users panel and the WhatsApp templates as its sections.
  screenPartsOutside('settings', ['customers/WaTemplatesSection.tsx', 'users/UsersPanel.tsx']),
  // The staff statements are report pages: they choose their period with the reports' selector.
  screenPartsOutside('staff', ['reports/PeriodSelector.tsx']),
  screenPartsOutside('users'),
  // The shell's parts are shared; the shell itself uses screens only where it composes them: the page table and App.
  { ...screenPartsOutside('shell'), ignores: ['src/shell/pageComponents.tsx', 'src/shell/App.tsx'] },
];
// End of the screen-folder rules.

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
  ...screenPartRules,
);
