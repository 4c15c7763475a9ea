// Open any JD-800 file, by Open file or by dropping it on the page, a
// Standard MIDI File that holds one among them: first, in a line, what it
// writes and whether it is safe to send; under Details, what it writes and
// each fault, in check's words; and the patches it holds.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { nativeReport } from './support/check_report.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { downloaded, listed, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = madeBy(folder, (file) => ['generate', file, '--seed', '5']);
fs.writeFileSync(path.join(folder, 'bank.syx'), bank);

/** The Standard MIDI File that orvanel-bank export writes of `file`. @param {string} file */
function exported(file) {
  const out = path.join(folder, `${path.basename(file)}.mid`);
  bankTool(['export', file, out, '--force']);
  return fs.readFileSync(out);
}

/** A file of `bytes` named `name` in the folder. @param {string} name @param {Uint8Array} bytes */
function saved(name, bytes) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return file;
}

/**
 * What the page shows of the file it opened: the line first, and what Details
 * opens on, which starts closed.
 * @param {import('playwright-core').Page} page
 */
async function shownReport(page) {
  const details = page.getByRole('region', { name: 'Bank' }).getByText('Details', { exact: true });
  const closed = (await page.locator('#report-lines').isVisible()) === false;
  await details.click();
  const shown = {
    summary: (await page.locator('#report-summary').textContent()) ?? '',
    closed,
    lines: await page.locator('#report-lines li').allTextContents(),
    faults: await page.locator('#report-faults li').allTextContents(),
  };
  await details.click();
  return shown;
}

// Files as they come: a bank, one patch for the temporary patch, three
// slots, and damaged ones.
const damaged = (/** @type {(bytes: Buffer) => void} */ damage) => {
  const bytes = Buffer.from(bank);
  damage(bytes);
  return bytes;
};
const files = [
  { name: 'bank.syx', bytes: bank, patches: 64, faults: 0, summary: '64 patches, I11-I88, for unit 17: ready to send' },
  {
    name: 'one.syx',
    bytes: madeBy(folder, (file) => ['extract', path.join(folder, 'bank.syx'), 'I23', file]),
    patches: 1,
    faults: 0,
    summary: 'the temporary patch, for unit 17: ready to send',
  },
  {
    name: 'three.syx',
    bytes: madeBy(folder, (file) => ['merge', file, ...['I31', 'I12', 'I88'].map((p) => `${path.join(folder, 'bank.syx')}:${p}`), '--at', 'I45', '--device-id', '20']),
    patches: 3,
    faults: 0,
    summary: '3 patches, I45-I47, for unit 20: ready to send',
  },
  // A bank shared as a Standard MIDI File, as a sequencer plays it.
  {
    name: 'bank.mid',
    bytes: exported(path.join(folder, 'bank.syx')),
    patches: 64,
    faults: 0,
    summary: '64 patches, I11-I88, for unit 17: ready to send',
  },
  // The checksum of message 4, and a data byte of message 10 no longer 7-bit.
  {
    name: 'checksum.syx',
    bytes: damaged((bytes) => {
      bytes[3 * 266 + 264] ^= 1;
      bytes[9 * 266 + 100] = 0x85;
    }),
    patches: 64,
    faults: 2,
    summary: '2 faults: not safe to send',
  },
  // Cut short in the middle of the last message: it never ends, and I88 is
  // written in part.
  { name: 'cut.syx', bytes: bank.subarray(0, bank.length - 100), patches: 63, faults: 2, summary: '2 faults: not safe to send' },
];

for (const file of files) {
  test(`Open file: ${file.name} is described as check describes it`, async () => {
    const page = await openPage(started.browser, started.server.url);
    await openFile(page, { name: file.name, buffer: Buffer.from(file.bytes) });
    const native = nativeReport(saved(file.name, file.bytes));
    const shown = await shownReport(page);
    assert.equal(shown.summary, file.summary);
    assert.equal(shown.closed, true, 'Details starts closed');
    assert.deepEqual(shown.lines, native.lines);
    assert.deepEqual(shown.faults, native.faults);
    assert.equal(shown.faults.length, file.faults);
    assert.equal(native.verdict, file.faults === 0 ? 'valid' : `${file.faults} fault${file.faults === 1 ? '' : 's'}`);
    assert.equal((await listed(page)).length, file.patches);
    assert.equal(await page.getByRole('button', { name: 'Save bank' }).isDisabled(), true);
    page.assertNoErrors();
    await page.context().close();
  });
}

test('Open file: the patches are listed by slot and name as check lists them', async () => {
  const page = await openPage(started.browser, started.server.url);
  const three = files[2];
  await openFile(page, { name: three.name, buffer: Buffer.from(three.bytes) });
  assert.deepEqual(await listed(page), ['I45  www.orvanel.org ', 'I46  www.orvanel.org ', 'I47  www.orvanel.org ']);
  const one = files[1];
  await openFile(page, { name: one.name, buffer: Buffer.from(one.bytes) });
  assert.deepEqual(await listed(page), ['temp  www.orvanel.org ']);
  await page.context().close();
});

test('Open file: the patches of a MIDI file are those of the SysEx it holds', async () => {
  const page = await openPage(started.browser, started.server.url);
  await openFile(page, { name: 'bank.mid', buffer: exported(path.join(folder, 'bank.syx')) });
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  const kept = await downloaded(page, 'Save keepers');
  assert.ok(kept.bytes.equals(madeBy(folder, (file) => ['merge', file, `${path.join(folder, 'bank.syx')}:I23`])));
  await page.context().close();
});

test('a file dropped on the page is opened', async () => {
  const page = await openPage(started.browser, started.server.url);
  const dropped = files.find((file) => file.name === 'checksum.syx') ?? files[0];
  const dataTransfer = await page.evaluateHandle(
    ({ bytes, name }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], name));
      return transfer;
    },
    { bytes: [...dropped.bytes], name: dropped.name },
  );
  await page.dispatchEvent('main', 'dragover', { dataTransfer });
  assert.equal(await page.locator('#drop-zone').isVisible(), true);
  await page.dispatchEvent('main', 'drop', { dataTransfer });
  await page.locator('#bank-title').getByText(dropped.name, { exact: true }).waitFor();
  assert.equal(await page.locator('#drop-zone').isVisible(), false);
  assert.deepEqual(
    await page.locator('#report-faults li').allTextContents(),
    nativeReport(saved(dropped.name, dropped.bytes)).faults,
  );
  await page.context().close();
});

// A MIDI file that is no JD-800 file: said in a line, the reason under
// Details in the command line's words, and nothing listed.
test('Open file: a MIDI file that breaks its format, or holds no SysEx, is not safe to send, and says why', async () => {
  const page = await openPage(started.browser, started.server.url);
  const whole = exported(path.join(folder, 'bank.syx'));
  const song = Buffer.from([
    ...Buffer.from('MThd'), 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0,
    ...Buffer.from('MTrk'), 0, 0, 0, 8, 0, 0x90, 0x3c, 0x64, 0, 0xff, 0x2f, 0,
  ]);
  for (const [name, bytes] of [['cut.mid', whole.subarray(0, 1000)], ['song.mid', song]]) {
    await openFile(page, { name, buffer: Buffer.from(bytes) });
    const shown = await shownReport(page);
    assert.equal(shown.summary, '1 fault: not safe to send', name);
    const refused = bankTool(['check', saved(name, bytes)], 1).stderr;
    assert.deepEqual(shown.faults, [refused.replace(/^orvanel-bank: .*?: /, '').replace(/; nothing is read from it\n$/, '')]);
    assert.deepEqual(shown.lines, []);
    assert.deepEqual(await listed(page), []);
  }
  page.assertNoErrors();
  await page.context().close();
});
