// The core as the page has it (build/web/orvanel_core.js, its bindings
// web/bindings.cpp and web/transfer_bindings.cpp), loaded in headless
// Chromium, against web/page/core.d.ts, by which the page's scripts are
// type-checked: every function, constant and class, each class's
// constructor, functions and methods, and how many arguments each takes.
// The types of the arguments and results are core.d.ts's word alone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import ts from 'typescript';
import { launch, Root } from './support/browser.mjs';

const DeclarationsPath = path.join(Root, 'web/page/core.d.ts');
const CorePath = path.join(Root, 'build/web/orvanel_core.js');
// What every object of a class has (Emscripten's handle, with delete()), as
// core.d.ts names it: a line of it says "every object's", and core.d.ts need
// declare only those the page calls.
const EveryObject = 'CoreObject';
const EveryObjects = ", every object's";

// As web/tsconfig.json has them for the page.
const CompilerOptions = { target: ts.ScriptTarget.ES2022, lib: ['lib.es2022.d.ts', 'lib.dom.d.ts'], types: [], strict: true, noEmit: true };
/** @type {Map<string, ts.SourceFile | undefined>} the libraries, read once */
const libraries = new Map();

/** A compiler host that reads `text` as core.d.ts. @param {string} text */
function host(text) {
  const made = ts.createCompilerHost(CompilerOptions);
  const read = made.getSourceFile;
  made.getSourceFile = (name, language, ...rest) => {
    if (path.resolve(name) === DeclarationsPath) return ts.createSourceFile(name, text, language);
    if (!libraries.has(name)) libraries.set(name, read(name, language, ...rest));
    return libraries.get(name);
  };
  return made;
}

/**
 * What `text`, as core.d.ts, declares of OrvanelCore: one line a name, in
 * the words `bound` uses. Throws what the compiler finds wrong in it.
 * @param {string} text
 * @returns {string[]}
 */
function declared(text) {
  const program = ts.createProgram([DeclarationsPath], CompilerOptions, host(text));
  const file = /** @type {ts.SourceFile} */ (program.getSourceFile(DeclarationsPath));
  const problems = [...program.getSyntacticDiagnostics(file), ...program.getSemanticDiagnostics(file)];
  if (problems.length > 0) {
    const words = problems.map((problem) => ts.flattenDiagnosticMessageText(problem.messageText, '\n'));
    throw new Error(`core.d.ts does not compile:\n${words.join('\n')}`);
  }
  const checker = program.getTypeChecker();
  const core = file.statements.find((node) => ts.isInterfaceDeclaration(node) && node.name.text === 'OrvanelCore');
  if (core === undefined) throw new Error('core.d.ts declares no interface OrvanelCore');

  /** @param {ts.Symbol} symbol */
  const typeOf = (symbol) => checker.getTypeOfSymbolAtLocation(symbol, core);
  /** @param {readonly ts.Signature[]} signatures */
  const counts = (signatures) => signatures.map((signature) => signature.getParameters().length).sort().join('|');
  /** @param {ts.Type} type */
  const kindOf = (type) => {
    if (type.getCallSignatures().length > 0) return `function(${counts(type.getCallSignatures())})`;
    if (type.flags & ts.TypeFlags.NumberLike) return 'number';
    if (type.flags & ts.TypeFlags.StringLike) return 'string';
    if (type.flags & ts.TypeFlags.BooleanLike) return 'boolean';
    return 'object';
  };
  /** @param {ts.Symbol} member */
  const ofEveryObject = (member) =>
    (member.declarations ?? []).some((node) => ts.isInterfaceDeclaration(node.parent) && node.parent.name.text === EveryObject);

  const lines = [];
  for (const property of checker.getPropertiesOfType(checker.getTypeAtLocation(core))) {
    const name = property.getName();
    const type = typeOf(property);
    // A class: no function, but an object that has a prototype.
    const prototype = type.getCallSignatures().length === 0 ? type.getProperty('prototype') : undefined;
    if (prototype === undefined) {
      lines.push(`${name}: ${kindOf(type)}`);
      continue;
    }
    const constructors = type.getConstructSignatures();
    lines.push(`${name}: class, ${constructors.length === 0 ? 'no constructor' : `new(${counts(constructors)})`}`);
    for (const member of checker.getPropertiesOfType(type)) {
      if (member !== prototype) lines.push(`${name}.${member.getName()}: ${kindOf(typeOf(member))}`);
    }
    for (const member of checker.getPropertiesOfType(typeOf(prototype))) {
      const kind = kindOf(typeOf(member)).replace(/^function/, 'method');
      lines.push(`${name}#${member.getName()}: ${kind}${ofEveryObject(member) ? EveryObjects : ''}`);
    }
  }
  return lines.sort();
}

/**
 * What the core in `page` binds, one line a name. The names Emscripten's
 * run-time puts on the module before the core's static constructors run
 * (where the bindings are made) are its own, and so is `calledRun`.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[]>}
 */
function bound(page) {
  return page.evaluate(async (everyObjects) => {
    /** @type {string[]} */
    let runtime = [];
    const core = await /** @type {any} */ (window).OrvanelCore({
      preRun: [(/** @type {object} */ module) => (runtime = Object.keys(module))],
    });
    /** @type {any} */ (window).core = core;
    /** Bound by embind: a function with its count of arguments, or a table of them. @param {any} f */
    const isBound = (f) => typeof f === 'function' && (typeof f.argCount === 'number' || f.overloadTable !== undefined);
    /** @param {any} f */
    const counts = (f) => (f.overloadTable ? Object.keys(f.overloadTable).sort().join('|') : String(f.argCount));
    /** @param {any} value */
    const kindOf = (value) => (isBound(value) ? `function(${counts(value)})` : typeof value);
    /** What the constructor takes, from embind's refusal of 99 arguments. @param {any} made */
    const constructor = (made) => {
      try {
        new made(...new Array(99));
      } catch (error) {
        const message = error instanceof Error ? error.message : String(error);
        const taken = /expected \(([\d,]*)\) parameters/.exec(message);
        if (taken) return `new(${taken[1].split(',').sort().join('|')})`;
        if (message.endsWith(' has no accessible constructor')) return 'no constructor';
        return `a constructor that says: ${message}`;
      }
      return 'a constructor of 99 arguments';
    };

    const lines = [];
    for (const name of Object.keys(core).filter((key) => !runtime.includes(key) && key !== 'calledRun')) {
      const value = core[name];
      const isClass = typeof value === 'function' && typeof value.prototype?.isAliasOf === 'function';
      if (!isClass) {
        lines.push(`${name}: ${kindOf(value)}`);
        continue;
      }
      lines.push(`${name}: class, ${constructor(value)}`);
      for (const key of Object.keys(value).filter((key) => isBound(value[key]))) {
        lines.push(`${name}.${key}: ${kindOf(value[key])}`);
      }
      // Its methods and its bases', up to the handle that every object has.
      const seen = new Set(['constructor']);
      let prototype = value.prototype;
      for (; !Object.hasOwn(prototype, 'isAliasOf'); prototype = Object.getPrototypeOf(prototype)) {
        for (const key of Object.getOwnPropertyNames(prototype).filter((key) => !seen.has(key))) {
          seen.add(key);
          lines.push(`${name}#${key}: ${kindOf(prototype[key]).replace(/^function/, 'method')}`);
        }
      }
      for (const key of Object.getOwnPropertyNames(prototype).filter((key) => !seen.has(key))) {
        if (typeof prototype[key] === 'function') lines.push(`${name}#${key}: method(${prototype[key].length})${everyObjects}`);
      }
    }
    return lines.sort();
  }, EveryObjects);
}

/**
 * What differs between `declaredLines` and `boundLines`, one line each; what
 * every object has and core.d.ts does not name is no difference.
 * @param {string[]} declaredLines
 * @param {string[]} boundLines
 */
function differences(declaredLines, boundLines) {
  return [
    ...boundLines
      .filter((line) => !declaredLines.includes(line) && !line.endsWith(EveryObjects))
      .map((line) => `in the core, not in core.d.ts: ${line}`),
    ...declaredLines.filter((line) => !boundLines.includes(line)).map((line) => `in core.d.ts, not in the core: ${line}`),
  ];
}

/** @type {import('playwright-core').Browser} */
let browser;
/** @type {import('playwright-core').Page} */
let page;
/** @type {string[]} */
let boundLines = [];
const declarations = fs.readFileSync(DeclarationsPath, 'utf8');

before(async () => {
  browser = await launch();
  page = await browser.newPage();
  await page.setContent('<!doctype html><title>The core</title>');
  await page.addScriptTag({ content: fs.readFileSync(CorePath, 'utf8') });
  boundLines = await bound(page);
});
after(async () => {
  await browser?.close();
});

describe('core.d.ts', () => {
  test('declares what the core binds, each name with its kind and its count of arguments', () => {
    const found = differences(declared(declarations), boundLines);
    assert.deepEqual(found, [], `core.d.ts and the core differ:\n${found.join('\n')}`);
    // What the page calls most is there: the check reads what it means to.
    for (const line of ['randomBank: function(2)', 'SendJob: class, new(4)', 'Asker.forMemory: function(1)', 'Transfer#stop: method(2)']) {
      assert.ok(boundLines.includes(line), `the core binds ${line}: ${boundLines.join(', ')}`);
    }
  });

  // core.d.ts as it would be if a binding changed under it: each change is named.
  const cases = [
    { change: 'a function gone', from: '  lockNames(): string[];\n', to: '', found: ['in the core, not in core.d.ts: lockNames: function(0)'] },
    {
      change: 'a function that takes another argument',
      from: 'plural(count: number, one: string, many: string): string;',
      to: 'plural(count: number, one: string): string;',
      found: ['in the core, not in core.d.ts: plural: function(3)', 'in core.d.ts, not in the core: plural: function(2)'],
    },
    {
      change: 'a function that the core does not have',
      from: '  lockNames(): string[];\n',
      to: '  lockNames(): string[];\n  tune(patch: Uint8Array): Bytes;\n',
      found: ['in core.d.ts, not in the core: tune: function(1)'],
    },
    {
      change: 'a constant of another kind',
      from: '  defaultIntervalMs: number;',
      to: '  defaultIntervalMs: string;',
      found: ['in the core, not in core.d.ts: defaultIntervalMs: number', 'in core.d.ts, not in the core: defaultIntervalMs: string'],
    },
    {
      change: 'a constructor of another count',
      from: 'new(file: Uint8Array, device: number, intervalMs: number, readBack: boolean): SendJob;',
      to: 'new(file: Uint8Array, device: number, intervalMs: number): SendJob;',
      found: ['in the core, not in core.d.ts: SendJob: class, new(4)', 'in core.d.ts, not in the core: SendJob: class, new(3)'],
    },
    {
      change: 'a method gone',
      from: '  mayHaveChanged(backup: Uint8Array): boolean;\n',
      to: '',
      found: ['in the core, not in core.d.ts: SendJob#mayHaveChanged: method(1)'],
    },
    {
      change: "a method of the base that every transfer has",
      from: '  sent(at: number): void;\n',
      to: '',
      found: ['Asker', 'SendJob', 'Transfer'].map((name) => `in the core, not in core.d.ts: ${name}#sent: method(1)`),
    },
    {
      change: 'a class function of another count',
      from: 'forMemory(device: number): Asker;',
      to: 'forMemory(): Asker;',
      found: ['in the core, not in core.d.ts: Asker.forMemory: function(1)', 'in core.d.ts, not in the core: Asker.forMemory: function(0)'],
    },
    {
      change: 'a class gone',
      from: '  Transfer: {prototype: Transfer};\n',
      to: '',
      found: [
        'in the core, not in core.d.ts: Transfer: class, no constructor',
        ...['next: method(1)', 'received: method(2)', 'sent: method(1)', 'stop: method(2)'].map(
          (method) => `in the core, not in core.d.ts: Transfer#${method}`,
        ),
      ],
    },
    {
      change: "a method that every object has, which it does not",
      from: '  delete(): void;\n',
      to: '  delete(): void;\n  release(): void;\n',
      // Every bound class's object, as the core has them.
      found: () =>
        boundLines
          .filter((line) => line.includes('#delete: method(0)'))
          .map((line) => `in core.d.ts, not in the core: ${line.replace('#delete', '#release')}`),
    },
  ];
  for (const { change, from, to, found } of cases) {
    test(`names ${change}`, () => {
      assert.ok(declarations.includes(from), `core.d.ts has ${JSON.stringify(from)}`);
      const expected = typeof found === 'function' ? found() : found;
      assert.deepEqual(differences(declared(declarations.replace(from, to)), boundLines).sort(), expected.sort());
    });
  }

  test('that does not compile is refused, with the compiler\'s words', () => {
    assert.throws(() => declared(declarations.replace('interface CorePatch {', 'interface CorePatch {{')), /core\.d\.ts does not compile/);
  });
});

describe('Transfer.stop', () => {
  test('stops a transfer for each cause the page gives, and throws for any other, naming it, with nothing stopped', async () => {
    const seen = await page.evaluate(() => {
      const core = /** @type {any} */ (window).core;
      // One DT1 message to the temporary patch, nothing read back.
      const message = new Uint8Array([0xf0, 0x41, 0x10, 0x3d, 0x12, 0x00, 0x00, 0x00, 0x01, 0x7f, 0xf7]);
      const results = [];
      for (const cause of ['interrupted', 'port-gone', 'refused', 'paused', '']) {
        const job = new core.SendJob(message, 0x10, 10, false);
        let thrown = '';
        try {
          job.stop(cause, 'the words');
        } catch (error) {
          thrown = `${error.constructor.name}: ${error.message}`;
        }
        const next = job.next(0).kind;
        if (next === 'send') job.sent(0);
        const end = job.next(1e9).kind;
        results.push({ cause, thrown, next, end, ending: job.ending(), words: job.endText('UM-ONE') });
        job.delete();
      }
      return results;
    });
    const going = { next: 'send', end: 'done', ending: 'done', words: '' };
    const howFar = '0 of 1 message (0 of 11 bytes)';
    assert.deepEqual(seen, [
      { cause: 'interrupted', thrown: '', next: 'done', end: 'done', ending: 'interrupted', words: `stopped after ${howFar}` },
      { cause: 'port-gone', thrown: '', next: 'done', end: 'done', ending: 'port-gone', words: `UM-ONE has gone, after ${howFar}` },
      { cause: 'refused', thrown: '', next: 'done', end: 'done', ending: 'refused', words: `the browser refused a message: the words, after ${howFar}` },
      { cause: 'paused', thrown: "RangeError: a transfer stops as interrupted, port-gone or refused, not as 'paused'", ...going },
      { cause: '', thrown: "RangeError: a transfer stops as interrupted, port-gone or refused, not as ''", ...going },
    ]);
  });
});
