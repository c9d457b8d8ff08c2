// Refuses an import circle under src/, type imports included: ESLint sees one
// file at a time, so the whole graph is read here with the TypeScript compiler
// that typescript-eslint uses, resolved as the interface's tsconfig resolves.
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ts = createRequire(import.meta.url)('typescript');
const ui = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const src = join(ui, 'src');

const config = ts.getParsedCommandLineOfConfigFile(join(ui, 'tsconfig.json'), {}, {
  ...ts.sys,
  onUnRecoverableConfigFileDiagnostic: (diagnostic) => {
    throw new Error(ts.flattenDiagnosticMessageText(diagnostic.messageText, '\n'));
  },
});

function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !entry.name.endsWith('.d.ts') ? [path] : [];
  });
}

const files = sourceFiles(src);
const resolutions = ts.createModuleResolutionCache(ui, (name) => name, config.options);
const imports = new Map();
for (const file of files) {
  const { importedFiles } = ts.preProcessFile(readFileSync(file, 'utf8'), true, false);
  const targets = new Set();
  for (const { fileName } of importedFiles) {
    const resolved = ts.resolveModuleName(fileName, file, config.options, ts.sys, resolutions).resolvedModule;
    const target = resolved && resolve(resolved.resolvedFileName);
    if (target && target.startsWith(src + '/')) targets.add(target);
  }
  imports.set(file, [...targets]);
}

// Tarjan's strongly connected components: each one of more than a file, or a
// file importing itself, is a circle.
const index = new Map();
const low = new Map();
const stack = [];
const onStack = new Set();
const circles = [];
let counter = 0;
function visit(file) {
  index.set(file, counter);
  low.set(file, counter);
  counter += 1;
  stack.push(file);
  onStack.add(file);
  for (const target of imports.get(file)) {
    if (!index.has(target)) {
      visit(target);
      low.set(file, Math.min(low.get(file), low.get(target)));
    } else if (onStack.has(target)) {
      low.set(file, Math.min(low.get(file), index.get(target)));
    }
  }
  if (low.get(file) !== index.get(file)) return;
  const component = [];
  let member;
  do {
    member = stack.pop();
    onStack.delete(member);
    component.push(member);
  } while (member !== file);
  if (component.length > 1 || imports.get(file).includes(file)) circles.push(component);
}
for (const file of files) if (!index.has(file)) visit(file);

// One shortest way round a circle, from its first file back to it, to show where to cut.
function wayRound(component) {
  const members = new Set(component);
  const start = [...component].sort()[0];
  const previous = new Map([[start, null]]);
  const queue = [start];
  while (queue.length > 0) {
    const file = queue.shift();
    for (const target of imports.get(file)) {
      if (!members.has(target)) continue;
      if (target === start) {
        const way = [file];
        while (previous.get(way[0]) !== null) way.unshift(previous.get(way[0]));
        return [...way, start];
      }
      if (!previous.has(target)) {
        previous.set(target, file);
        queue.push(target);
      }
    }
  }
  return [start];
}

const name = (file) => relative(ui, file);
if (circles.length > 0) {
  for (const component of circles) {
    console.error(`Import circle of ${component.length} files: ${wayRound(component).map(name).join(' -> ')}`);
    console.error(`  all of them: ${component.map(name).sort().join(', ')}`);
  }
  const count = circles.reduce((sum, component) => sum + component.length, 0);
  console.error(`${circles.length} import circle(s) over ${count} files under src/: cut one import of each.`);
  process.exit(1);
}
