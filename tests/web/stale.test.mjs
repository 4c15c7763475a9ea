// Nothing stale: every view that names a patch, a source, a partner or a
// fault follows the bank it speaks of, or goes: a partner to compare with
// from a bank no longer shown, what was said of a damaged file once a sound
// one is open, "Connect MIDI first" once MIDI is connected.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { generate, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = madeBy(folder, (file) => ['generate', file, '--seed', '5']);
const bankPath = path.join(folder, 'bank.syx');
fs.writeFileSync(bankPath, bank);

/**
 * The bank as a Standard MIDI File, as export writes it, with the checksums
 * of its first `faults` messages wrong.
 * @param {number} faults
 */
function midiFile(faults) {
  const mid = path.join(folder, 'bank.mid');
  bankTool(['export', bankPath, mid, '--force']);
  const smf = fs.readFileSync(mid);
  // Each message an event: F0, its length of 265 (82 09), then the rest, the checksum next to last.
  for (let k = 0, at = 0; k < faults; ++k) {
    at = smf.indexOf(Buffer.from([0xf0, 0x82, 0x09]), at) + 3;
    smf[at + 263] ^= 1;
  }
  return smf;
}

const Interface = { outputs: [{ id: 'out-1', name: 'UM-ONE' }], inputs: [{ id: 'in-1', name: 'UM-ONE' }] };
const look = (/** @type {import('playwright-core').Page} */ page) => page.locator('#look-title').textContent();

test('a partner to compare with goes with its bank: after Generate, Open file and Back', async () => {
  const page = await openPage(started.browser, started.server.url);
  const compare = page.getByRole('button', { name: 'Compare' });
  /** @type {[string, (page: import('playwright-core').Page) => Promise<void>][]} */
  const changes = [
    ['Generate', (tab) => generate(tab, '6')],
    ['Open file', (tab) => openFile(tab, { name: 'seven.syx', buffer: madeBy(folder, (file) => ['generate', file, '--seed', '7']) })],
    ['Back', (tab) => tab.getByRole('button', { name: 'Back', exact: true }).click()],
  ];
  for (const [change, act] of changes) {
    await generate(page, '5');
    await page.getByRole('option', { name: /^I23/ }).click();
    await compare.click();
    await page.getByRole('option', { name: /^I24/ }).click();
    assert.equal(await look(page), 'I24  www.orvanel.org, beside I23  www.orvanel.org', change);
    await act(page);
    await page.getByRole('option', { name: /^I24/ }).click();
    assert.equal(await look(page), 'I24  www.orvanel.org', change);
    assert.equal(await compare.getAttribute('aria-pressed'), 'false', change);
  }
  // A keeper is no bank's: beside it, a patch of any bank; named as the keepers list it now.
  await generate(page, '5');
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  await page.getByRole('option', { name: /^I24/ }).click();
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  await page.getByRole('option', { name: /^K2/ }).click();
  await compare.click();
  await generate(page, '6');
  await page.getByRole('option', { name: /^I12/ }).click();
  assert.equal(await look(page), 'I12  www.orvanel.org, beside K2  www.orvanel.org');
  await page.getByRole('option', { name: /^K1/ }).click();
  await page.getByRole('listbox', { name: 'Keepers' }).press('Delete');
  await page.getByRole('option', { name: /^I12/ }).click();
  assert.equal(await look(page), 'I12  www.orvanel.org, beside K1  www.orvanel.org');
  page.assertNoErrors();
  await page.context().close();
});

// A MIDI file whose messages have faults, dropped: what the page says of it,
// in each panel, goes once a sound bank is dropped after it.
test('what was said of a damaged file goes once a sound one is open', async () => {
  const page = await openPage(started.browser, started.server.url, { midi: Interface });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  /** @param {string} name @param {Buffer} bytes */
  const drop = async (name, bytes) => {
    const dataTransfer = await page.evaluateHandle(
      ({ data, file }) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], file));
        return transfer;
      },
      { data: [...bytes], file: name },
    );
    await page.dispatchEvent('main', 'drop', { dataTransfer });
    await page.locator('#bank-title').getByText(name, { exact: true }).waitFor();
  };
  await drop('damaged.mid', midiFile(3));
  await page.getByText('3 faults: not safe to send', { exact: true }).waitFor();
  const refused = 'damaged.mid has 3 faults: nothing from it goes to the JD-800.';
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByRole('button', { name: 'Audition' }).click();
  await page.locator('#audition-status').getByText(refused, { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Variations' }).click();
  await page.locator('#breed-problem').getByText(refused, { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Send bank' }).click();
  await page.locator('#send-status').getByText(refused, { exact: true }).waitFor();

  await drop('sound.syx', bank);
  await page.getByText('64 patches, I11-I88, for unit 17: ready to send', { exact: true }).waitFor();
  for (const said of ['#audition-status', '#breed-problem', '#send-status']) {
    assert.equal(await page.locator(said).textContent(), '', said);
  }
  assert.equal(await page.getByText(/faults?/).count(), 0);
  page.assertNoErrors();
  await page.context().close();
});

test('"Connect MIDI first" goes once MIDI is connected', async () => {
  const page = await openPage(started.browser, started.server.url, { midi: Interface });
  await generate(page, '5');
  await page.getByRole('button', { name: 'Audition' }).click();
  await page.locator('#audition-status').getByText('Connect MIDI first: press Connect MIDI.', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Send bank' }).click();
  await page.locator('#send-status').getByText('Connect MIDI first: press Connect MIDI.', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
  assert.equal(await page.getByText('Connect MIDI first').count(), 0);
  page.assertNoErrors();
  await page.context().close();
});
