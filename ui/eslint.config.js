// Lint for the interface: typescript-eslint's recommended rules, the two
// rules of hooks and the import rules of the layers and folders. The lint packages live in lint/ with their own TypeScript,
// because typescript-eslint parses through the TypeScript 5 compiler API.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const lintRequire = createRequire(new URL('./lint/package.json', import.meta.url));
const load = async (name) => (await import(pathToFileURL(lintRequire.resolve(name)).href)).default;

const js = await load('@eslint/js');
const reactHooks = await load('eslint-plugin-react-hooks');
const tseslint = await load('typescript-eslint');

// Layers: rules (pure .ts) at the bottom, store actions above them, screens
// (.tsx and use*.ts hooks) on top; an import never climbs a layer, type
// imports included. A rule is a screen folder's .ts that is no hook, or one of
// the store's vocabulary and row readers named here; the rest of store/ are
// actions. Nor is there an import circle: ESLint reads a file at a time, so
// lint/importCircles.mjs walks the whole graph after it (`npm run lint`).
const storeRules = [
  'appointmentRequests', 'bookingLines', 'checkoutMath', 'credit', 'dates', 'ids', 'lists', 'money',
  'photoOrder', 'records', 'rowIndex', 'rowReaders', 'time', 'vocabulary', 'workingHours',
];
const storeRuleFiles = storeRules.map((name) => `src/store/${name}.ts`);
const screenPart = {
  regex: '(\\.tsx|(^|/)use[A-Z][^/]*\\.ts)$',
  caseSensitive: true,
  message: 'Rules and store actions import no screen part (.tsx, use*.ts): screens sit on top of them.',
};
const actionModule = (storeFolder) => ({
  regex: `${storeFolder}(?!(${storeRules.join('|')})\\.ts$)[^/]+$`,
  caseSensitive: true,
  message: 'A rule imports only rules: the store\'s actions sit above it; declare the fields the rule reads instead.',
});
const restricted = (...patterns) => ({ 'no-restricted-imports': ['error', { patterns }] });

// Screen folders: no folder imports another folder's screen parts (its .tsx
// files); shared parts come from shell/ and its kit, rule modules (.ts) stay open.
// The exceptions are today's compositions, each named with its reason. Each
// folder's screens and its rules get one object each: a later flat-config
// object for the same rule on the same file replaces the earlier one, so the
// file sets never overlap. This uses the base no-restricted-imports, so that it
// does not replace the storage and bridge rules below, which use the
// typescript-eslint form on the same files.
const screenFolders = ['appointments', 'cash', 'customers', 'reports', 'settings', 'staff', 'users'];
const hooks = 'use[A-Z]*.ts';
const layerRules = (folder, allowed = []) => [
  {
    files: [`src/${folder}/**/*.tsx`, `src/${folder}/**/${hooks}`, `src/${folder}/**/*.test.ts`],
    rules: restricted({
      group: [
        ...screenFolders.filter((other) => other !== folder).map((other) => `**/${other}/*.tsx`),
        ...allowed.map((path) => `!**/${path}`),
      ],
      message: 'A screen folder imports no other folder\'s screen parts: shared parts live in shell/ and shell/kit.',
    }),
  },
  {
    files: [`src/${folder}/**/*.ts`],
    ignores: [`src/${folder}/**/${hooks}`, '**/*.test.ts'],
    rules: restricted(screenPart, actionModule('(^|/)store/')),
  },
];
const layerRuleObjects = [
  // The booking dialogs add a customer through the customers' own form and choose barbers with the staff's select.
  ...layerRules('appointments', ['customers/CustomerForm.tsx', 'staff/BarberSelect.tsx']),
  ...layerRules('cash'),
  ...layerRules('customers'),
  // The dashboard shows the daily closing's rate editor.
  ...layerRules('reports', ['cash/RatesEditor.tsx']),
  // The settings page holds the users panel and the WhatsApp templates as its sections.
  ...layerRules('settings', ['customers/WaTemplatesSection.tsx', 'users/UsersPanel.tsx']),
  // The staff statements are report pages: they choose their period with the reports' selector.
  ...layerRules('staff', ['reports/PeriodSelector.tsx']),
  ...layerRules('users'),
  // The shell's parts are shared; the shell itself uses screens only where it composes them: the page table and App.
  ...layerRules('shell').map((object, index) =>
    index === 0 ? { ...object, ignores: ['src/shell/pageComponents.tsx', 'src/shell/App.tsx'] } : object),
  { files: storeRuleFiles, rules: restricted(screenPart, actionModule('^\\./')) },
  { files: ['src/store/*.ts'], ignores: [...storeRuleFiles, '**/*.test.ts'], rules: restricted(screenPart) },
];
// End of the layer and screen-folder rules.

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
    files: ['src/{appointments,cash,customers,reports,settings,staff,users,shell}/**/*.{ts,tsx}', ...storeRuleFiles],
    ignores: ['**/*.test.{ts,tsx}'],
    rules: {
      '@typescript-eslint/no-restricted-imports': ['error', {
        patterns: [{
          regex: '(^|/)storage/(?!collections\\.ts$)',
          allowTypeImports: true,
          message: 'Screens reach the host through store actions; only types, and the collection names, come from storage/.',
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
      ...storeRuleFiles,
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
  ...layerRuleObjects,
);
