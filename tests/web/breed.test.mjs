// Breed: Amount, the locks and Variations with the Seed field's seed make
// the bank of orvanel-bank generate --from FILE:PATCH --amount A --keep LOCKS
// --seed N, byte for byte.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, LockLabels, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

/** @param {string} seed */
function bankFile(seed) {
  const file = path.join(folder, `bank-${seed}.syx`);
  if (!fs.existsSync(file)) fs.writeFileSync(file, madeBy(folder, (out) => ['generate', out, '--seed', seed]));
  return file;
}

// The default amount, copies, a fresh draw, locks of every kind, and the
// ends of the seed's range.
const cases = [
  { bank: '5', patch: 'I23', amount: null, locks: [], seed: '99' },
  { bank: '5', patch: 'I11', amount: '0', locks: [], seed: '1' },
  { bank: '7', patch: 'I88', amount: '100', locks: [], seed: '3' },
  { bank: '5', patch: 'I23', amount: '35', locks: ['tvf', 'A'], seed: '18446744073709551615' },
  { bank: '12', patch: 'I47', amount: '60', locks: ['effects', 'reverb', 'B', 'D', 'pitch-env', 'name'], seed: '0' },
  { bank: '12', patch: 'I52', amount: '25', locks: ['delay', 'chorus', 'control', 'lfo', 'wg', 'tva', 'C'], seed: '77' },
];

test('Variations makes the bank of orvanel-bank generate --from', async () => {
  const page = await openPage(started.browser, started.server.url);
  for (const each of cases) {
    await generate(page, each.bank);
    await page.getByRole('option', { name: new RegExp(`^${each.patch}`) }).click();
    await page.getByLabel('Seed', { exact: true }).fill(each.seed);
    if (each.amount === null) {
      assert.equal(await page.getByLabel('Amount').inputValue(), '10');
    } else {
      await page.getByLabel('Amount').fill(each.amount);
    }
    for (const box of await page.locator('#locks input').all()) await box.setChecked(false);
    for (const lock of each.locks) {
      await page.getByLabel(LockLabels[/** @type {keyof typeof LockLabels} */ (lock)], { exact: true }).check();
    }
    await page.getByRole('button', { name: 'Variations' }).click();
    await page.locator('#bank-title').getByText(`seed ${each.seed}`).waitFor();
    const saved = await downloaded(page, 'Save bank');
    assert.equal(saved.name, `orvanel-${each.seed}-from-${each.patch}.syx`);
    const native = madeBy(folder, (file) => [
      'generate',
      file,
      '--from',
      `${bankFile(each.bank)}:${each.patch}`,
      '--amount',
      each.amount ?? '10',
      ...(each.locks.length === 0 ? [] : ['--keep', each.locks.join(',')]),
      '--seed',
      each.seed,
    ]);
    assert.ok(saved.bytes.equals(native), JSON.stringify(each));
  }
  page.assertNoErrors();
  await page.context().close();
});

test('Variations of a patch of an opened file, with a seed from the clock', async () => {
  const page = await openPage(started.browser, started.server.url);
  const source = madeBy(folder, (file) => ['extract', bankFile('31'), 'I64', file]);
  await openFile(page, { name: 'one.syx', buffer: source });
  await page.getByLabel('Seed', { exact: true }).fill('');
  await page.getByLabel('Amount').fill('20');
  await page.getByRole('button', { name: 'Variations' }).click();
  await page.locator('#bank-title').getByText(/^variations of temporary of one\.syx: amount 20, seed \d+$/).waitFor();
  const seed = /seed (\d+)$/.exec((await page.locator('#bank-title').textContent()) ?? '')?.[1] ?? '';
  const saved = await downloaded(page, 'Save bank');
  const sourceFile = path.join(folder, 'one.syx');
  fs.writeFileSync(sourceFile, source);
  const native = madeBy(folder, (file) => ['generate', file, '--from', sourceFile, '--amount', '20', '--seed', seed]);
  assert.ok(saved.bytes.equals(native));
  await page.context().close();
});

test('the first variation is shown beside its source, named by where it came from', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByLabel('Seed', { exact: true }).fill('99');
  await page.getByRole('button', { name: 'Variations' }).click();
  // Not "I23", which in the new bank is another patch.
  await page.locator('#look-title').getByText('I12  www.orvanel.org, beside www.orvanel.org (the source: I23 of seed 5)').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Compare' }).getAttribute('aria-pressed'), 'true');
  assert.match((await page.locator('#compare-summary').textContent()) ?? '', /^\d+ of \d+ values differ\.$/);
  // I11 is the source itself.
  await page.getByRole('option', { name: /^I11/ }).click();
  await page.getByText('No value differs.').waitFor();
  await page.context().close();
});

test('an amount that is no whole number from 0 to 100 is refused', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  for (const amount of ['101', '-1', '']) {
    await page.getByLabel('Amount').fill(amount);
    await page.getByRole('button', { name: 'Variations' }).click();
    await page.getByText('The amount is a whole number from 0 to 100.').waitFor();
    assert.equal(await page.locator('#bank-title').textContent(), 'seed 5');
  }
  await page.context().close();
});

// Values held: each byte in place of what was drawn for it, in Generate's
// bank and in Variations', as --set holds it; what cannot hold is refused in
// its words, and nothing is made.
test('Values held hold as orvanel-bank generate --set holds them', async () => {
  const page = await openPage(started.browser, started.server.url);
  const held = ['Solo Switch=OFF', 'Bender Range Down=12', 'A:TVF Filter Mode=LP'];
  await page.getByLabel('Values held').fill(held.join('\n'));
  await page.getByLabel('Seed', { exact: true }).fill('42');
  await page.getByRole('button', { name: 'Generate' }).click();
  await page.locator('#bank-title').getByText('seed 42, holding Solo Switch=OFF').waitFor();
  const made = await downloaded(page, 'Save bank');
  const sets = held.flatMap((value) => ['--set', value]);
  assert.ok(made.bytes.equals(madeBy(folder, (out) => ['generate', out, '--seed', '42', ...sets])));

  await page.getByLabel('Values held').fill('');
  await generate(page, '5');
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByLabel('Values held').fill(held.join('\n'));
  await page.getByLabel('Seed', { exact: true }).fill('9');
  await page.getByLabel('Amount').fill('30');
  await page.getByRole('button', { name: 'Variations' }).click();
  await page.locator('#bank-title').getByText('seed 9').waitFor();
  const varied = await downloaded(page, 'Save bank');
  const native = madeBy(folder, (out) => [
    'generate', out, '--from', `${bankFile('5')}:I23`, '--amount', '30', '--seed', '9', ...sets,
  ]);
  assert.ok(varied.bytes.equals(native));

  // Its display hangs on a byte that is drawn: the command line's words.
  await page.getByRole('option', { name: /^I11/ }).click();
  await page.getByLabel('Values held').fill('Reverb Time=2.0 s');
  await page.getByRole('button', { name: 'Variations' }).click();
  const refused = bankTool(['generate', path.join(folder, 'no.syx'), '--seed', '1', '--set', 'Reverb Time=2.0 s'], 2);
  const words = refused.stderr.replace('orvanel-bank: --set: ', '').trim();
  assert.equal((await page.locator('#breed-problem').textContent())?.trim(), words);
  await page.getByRole('button', { name: 'Generate' }).click();
  assert.equal((await page.locator('#breed-problem').textContent())?.trim(), words);
  assert.equal((await page.locator('#seed-problem').textContent())?.trim(), '');
  assert.match((await page.locator('#bank-title').textContent()) ?? '', /^variations of I23/);
  assert.ok(!fs.existsSync(path.join(folder, 'no.syx')));
  page.assertNoErrors();
  await page.context().close();
});

// A paste gone wrong in Values held is refused by its length, quoted by its
// start, at once: the command line's words where it can take the line.
test('a line of Values held past 200 characters is refused in the command line\'s words, and nothing is made', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  const lines = [
    { line: `${'x'.repeat(100_000)}=1`, words: null },
    { line: `Solo Switch=${'N'.repeat(100_000)}`, words: null },
    { line: `${'x'.repeat(1 << 20)}=1`, words: "a setting has at most 200 characters, and 'xxxxxxxxxxxxxxxxxxxxxxxx...' has 1048578" },
  ];
  for (const { line, words } of lines) {
    const expected =
      words ??
      bankTool(['generate', path.join(folder, 'no.syx'), '--seed', '1', '--set', line], 2)
        .stderr.replace('orvanel-bank: --set: ', '')
        .trim();
    // As a paste puts it there, in one piece.
    await page.getByLabel('Values held').evaluate((held, text) => {
      /** @type {HTMLTextAreaElement} */ (held).value = text;
    }, line);
    for (const button of ['Generate', 'Variations']) {
      await page.getByRole('button', { name: button }).click();
      assert.equal((await page.locator('#breed-problem').textContent())?.trim(), expected, button);
      assert.equal(await page.locator('#bank-title').textContent(), 'seed 5', button);
    }
  }
  assert.ok(!fs.existsSync(path.join(folder, 'no.syx')));
  page.assertNoErrors();
  await page.context().close();
});

// Amount says what it does, as the core measured it: of the 362 values, how
// many a variation changes. Variations made here at the amount, beside their
// source, change about that many.
test('Amount says how many values a variation changes, and variations do', async (t) => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  const note = page.locator('#amount-note');
  await page.getByLabel('Amount').fill('0');
  assert.equal(await note.textContent(), 'each variation a copy');
  await page.getByLabel('Amount').fill('101');
  assert.equal(await note.textContent(), 'a whole number from 0 to 100');
  for (const amount of ['1', '10', '30', '50', '100']) {
    await page.getByRole('option', { name: /^I23/ }).click();
    await page.getByLabel('Amount').fill(amount);
    const said = /^each variation changes (\d+)-(\d+) of its 362 values(, all drawn afresh)?$/.exec((await note.textContent()) ?? '');
    assert.ok(said !== null, `amount ${amount}: ${await note.textContent()}`);
    assert.equal(said[3] !== undefined, amount === '100');
    const [fewest, most] = [Number(said[1]), Number(said[2])];
    await page.getByLabel('Seed', { exact: true }).fill('1');
    await page.getByRole('button', { name: 'Variations' }).click();
    await page.locator('#bank-title').getByText(`amount ${amount}, seed 1`, { exact: false }).waitFor();
    /** @type {number[]} */
    const changed = [];
    for (const slot of ['I12', 'I13', 'I14', 'I15', 'I16', 'I17', 'I18', 'I21', 'I22', 'I23', 'I24', 'I25']) {
      await page.getByRole('option', { name: new RegExp(`^${slot}`) }).click();
      const summary = (await page.locator('#compare-summary').textContent()) ?? '';
      changed.push(summary === 'No value differs.' ? 0 : Number(/^(\d+) of 362 values differ\.$/.exec(summary)?.[1]));
    }
    t.diagnostic(`amount ${amount}: said ${fewest}-${most}; these changed ${changed.join(', ')}`);
    const within = changed.filter((count) => count >= fewest && count <= most).length;
    assert.ok(within >= changed.length / 2, `amount ${amount}: ${within} of ${changed.length} within ${fewest}-${most}`);
    assert.ok(changed.every((count) => count >= Math.floor(fewest / 2) && count <= most * 1.5 + 2), `amount ${amount}: ${changed}`);
    await page.getByRole('button', { name: 'Back', exact: true }).click();
  }
  page.assertNoErrors();
  await page.context().close();
});

// Values held suggests the names as one is typed, then the values of the
// one named, and takes a waveform by its name alone, as --set does.
test('Values held suggests names and values, and takes a waveform by its name', async () => {
  const page = await openPage(started.browser, started.server.url);
  const next = page.getByRole('combobox', { name: 'Add a value held' });
  const offered = () => page.locator('#held-names option').evaluateAll((options) => options.map((option) => option.getAttribute('value')));
  await next.pressSequentially('WG Wav');
  assert.ok((await offered()).includes('WG Waveform='));
  assert.ok((await offered()).includes('Solo Switch='), 'every name, for the browser to narrow as it is typed');
  await next.fill('b:tvf filter');
  assert.ok((await offered()).includes('B:TVF Filter Mode='));
  await next.fill('WG Waveform=');
  await next.press('End');
  await next.pressSequentially('S');
  const waveforms = await offered();
  assert.equal(waveforms.length, 108);
  assert.equal(waveforms[0], 'WG Waveform=1 Syn Saw 1');
  await next.fill('Solo Switch=');
  await next.pressSequentially('O');
  assert.deepEqual(await offered(), ['Solo Switch=OFF', 'Solo Switch=ON']);

  // Added a line at a time, under what is there.
  await page.getByLabel('Values held').fill('Solo Switch=OFF');
  await next.fill('WG Waveform=Syn Saw 1');
  await next.press('Enter');
  assert.equal(await next.inputValue(), '');
  assert.equal(await page.getByLabel('Values held').inputValue(), 'Solo Switch=OFF\nWG Waveform=Syn Saw 1');
  await page.getByLabel('Seed', { exact: true }).fill('42');
  await page.getByRole('button', { name: 'Generate' }).click();
  await page.locator('#bank-title').getByText('seed 42, holding Solo Switch=OFF; WG Waveform=Syn Saw 1').waitFor();
  const made = await downloaded(page, 'Save bank');
  for (const waveform of ['Syn Saw 1', '1 Syn Saw 1']) {
    const sets = ['--set', 'Solo Switch=OFF', '--set', `WG Waveform=${waveform}`];
    assert.ok(made.bytes.equals(madeBy(folder, (out) => ['generate', out, '--seed', '42', ...sets])), waveform);
  }
  page.assertNoErrors();
  await page.context().close();
});

// The hold boxes carry the panel's names for its sections, never --keep's.
test('the hold boxes are named as the panel names its sections', async () => {
  const page = await openPage(started.browser, started.server.url);
  const labels = await page.locator('#locks label').allTextContents();
  assert.deepEqual(labels.map((label) => label.trim()), Object.values(LockLabels));
  for (const code of ['midi-tx', 'pitch-env', 'wg', 'tvf']) assert.equal(await page.getByLabel(code, { exact: true }).count(), 0);
  await page.context().close();
});

