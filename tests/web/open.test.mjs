// Open any JD-800 file, by Open file or by dropping it on the page: what it
// writes and each fault, in check's words, and the patches it holds.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { nativeReport } from './support/check_report.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { listed, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = madeBy(folder, (file) => ['generate', file, '--seed', '5']);
fs.writeFileSync(path.join(folder, 'bank.syx'), bank);

/** A file of `bytes` named `name` in the folder. @param {string} name @param {Uint8Array} bytes */
function saved(name, bytes) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return file;
}

/** What the page shows of the file it opened. @param {import('playwright-core').Page} page */
async function shownReport(page) {
  return {
    lines: await page.locator('#report-lines li').allTextContents(),
    faults: await page.locator('#report-faults li').allTextContents(),
    verdict: (await page.locator('#report-verdict').textContent()) ?? '',
  };
}

// Files as they come: a bank, one patch for the temporary patch, three
// slots, and damaged ones.
const damaged = (/** @type {(bytes: Buffer) => void} */ damage) => {
  const bytes = Buffer.from(bank);
  damage(bytes);
  return bytes;
};
const files = [
  { name: 'bank.syx', bytes: bank, patches: 64, faults: 0 },
  {
    name: 'one.syx',
    bytes: madeBy(folder, (file) => ['extract', path.join(folder, 'bank.syx'), 'I23', file]),
    patches: 1,
    faults: 0,
  },
  {
    name: 'three.syx',
    bytes: madeBy(folder, (file) => ['merge', file, ...['I31', 'I12', 'I88'].map((p) => `${path.join(folder, 'bank.syx')}:${p}`), '--at', 'I45']),
    patches: 3,
    faults: 0,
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
  },
  // Cut short in the middle of the last message: it never ends, and I88 is
  // written in part.
  { name: 'cut.syx', bytes: bank.subarray(0, bank.length - 100), patches: 63, faults: 2 },
];

for (const file of files) {
  test(`Open file: ${file.name} is described as check describes it`, async () => {
    const page = await openPage(started.browser, started.server.url);
    await openFile(page, { name: file.name, buffer: Buffer.from(file.bytes) });
    const native = nativeReport(saved(file.name, file.bytes));
    const shown = await shownReport(page);
    assert.deepEqual(shown.lines, native.lines);
    assert.deepEqual(shown.faults, native.faults);
    assert.equal(shown.faults.length, file.faults);
    if (file.faults === 0) {
      assert.equal(native.verdict, 'valid');
      assert.equal(shown.verdict, 'valid');
    } else {
      assert.equal(native.verdict, `${file.faults} fault${file.faults === 1 ? '' : 's'}`);
      assert.equal(shown.verdict, `${native.verdict}: nothing from this file goes to the JD-800`);
    }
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

test('a file dropped on the page is opened', async () => {
  const page = await openPage(started.browser, started.server.url);
  const dropped = files[3];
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
