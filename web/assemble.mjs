// Puts the page together as one file: page/orvanel.html with its style, the
// core's script (the WebAssembly inside it) and the page's modules inlined.
// The modules are joined in the order of their imports into one module
// script, their import lines and export words taken out; every top-level
// name must therefore be unique across them, which is checked here.
//   node web/assemble.mjs PAGE_FOLDER CORE_JS OUT_HTML
import fs from 'node:fs';
import path from 'node:path';

const [pageFolder, coreScript, out] = process.argv.slice(2);
if (out === undefined) {
  console.error('usage: node assemble.mjs PAGE_FOLDER CORE_JS OUT_HTML');
  process.exit(2);
}

const importLine = /^import\s*\{[^}]*\}\s*from\s*'\.\/([\w.]+)';\s*$/gm;
const declaration = /^(?:export\s+)?(?:async\s+)?(?:function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)/gm;

/** The modules from `entry` on, each after those it imports. */
function ordered(entry) {
  const order = [];
  const visiting = new Set();
  const visit = (name) => {
    if (order.includes(name)) return;
    if (visiting.has(name)) throw new Error(`${name} imports itself in a cycle`);
    visiting.add(name);
    const text = fs.readFileSync(path.join(pageFolder, name), 'utf8');
    for (const match of text.matchAll(importLine)) visit(match[1]);
    order.push(name);
  };
  visit(entry);
  return order;
}

// The comments that stand on lines of their own, line comments and blocks
// alike: the page's scripts are read in their files, and the page is fetched
// whole (a sixth of it, gzipped, was these). A block's code after its end
// stays, as `/** @type {T} */ (x)` casts.
function withoutComments(text) {
  const kept = [];
  let inBlock = false;
  for (const line of text.split('\n')) {
    let rest = line.trim();
    if (!inBlock && rest.startsWith('//')) continue;
    if (!inBlock && rest.startsWith('/*')) inBlock = true;
    if (!inBlock) {
      kept.push(line);
      continue;
    }
    const end = rest.indexOf('*/', rest.startsWith('/*') ? 2 : 0);
    if (end < 0) continue;
    inBlock = false;
    rest = rest.slice(end + 2).trim();
    if (rest !== '') kept.push(rest);
  }
  return kept.join('\n');
}

function joined(names) {
  const seen = new Map();
  return names
    .map((name) => {
      const text = withoutComments(fs.readFileSync(path.join(pageFolder, name), 'utf8'));
      if (/^\s*(import|export)\b(?!\s+(async\s+)?(function|class|const|let)\b)/m.test(text.replace(importLine, ''))) {
        throw new Error(`${name}: only "import { ... } from './x.js';" and exported declarations are joined`);
      }
      for (const match of text.matchAll(declaration)) {
        if (seen.has(match[1])) throw new Error(`${match[1]} is declared in both ${seen.get(match[1])} and ${name}`);
        seen.set(match[1], name);
      }
      const body = text.replace(importLine, '').replace(/^export\s+/gm, '');
      return `// ${name}\n${body}`;
    })
    .join('\n');
}

// Nothing inlined may end the script element that holds it.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

const template = fs.readFileSync(path.join(pageFolder, 'orvanel.html'), 'utf8');
const parts = {
  style: fs.readFileSync(path.join(pageFolder, 'style.css'), 'utf8').replace(/<\/(style)/gi, '<\\/$1'),
  core: inline(fs.readFileSync(coreScript, 'utf8')),
  page: inline(joined(ordered('main.js'))),
};
const page = template.replace(/\{\{(style|core|page)\}\}/g, (_, part) => parts[part]);
fs.writeFileSync(`${out}.part`, page);
fs.renameSync(`${out}.part`, out);
