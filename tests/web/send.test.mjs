// Send, Retry, Undo and Back up, against the virtual JD-800 behind the Web
// MIDI stand-in, in virtual time: a bank's send, backed up and read back,
// takes no real time, and every message's timestamp is the one the page gave.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { nativeReport } from './support/check_report.mjs';
import {
  BankAddress,
  BankSize,
  PatchSize,
  renamed,
  slotName,
  SpecialSetupAddress,
  SpecialSetupSize,
  written,
} from './support/jd800_memory.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { assertPaced } from './support/pace.mjs';
import { downloaded, generate, openFile, openPage, sentMessages } from './support/page.mjs';
import { confirm, dialog, holds, replacedRows, sendBank, verdicts } from './support/send_dialog.mjs';

/**
 * @typedef {import('playwright-core').Page} Page
 * @typedef {import('./support/midi_stand_in.mjs').Jd800Setup} Jd800Setup
 */

const started = serveAndLaunch();
const folder = tempFolder();

const Interface = { outputs: [{ id: 'out-1', name: 'UM-ONE' }], inputs: [{ id: 'in-1', name: 'UM-ONE' }] };
const RQ1 = 0x11;
const DT1 = 0x12;

// The bank the page sends (seed 5), and what the JD-800 holds before: another
// bank, whose patches have names of their own, and a special setup.
const sentFile = madeBy(folder, (file) => ['generate', file, '--seed', '5']);
const sentBank = written(sentFile, BankAddress, BankSize);
const heldName = (/** @type {number} */ slot) => `Held ${slotName(slot)}`;
const heldBank = renamed(written(madeBy(folder, (file) => ['generate', file, '--seed', '7']), BankAddress, BankSize), heldName);
const heldSetup = Uint8Array.from({ length: SpecialSetupSize }, (_, i) => (i * 7) % 128);
const held = [
  { address: BankAddress, bytes: [...heldBank] },
  { address: SpecialSetupAddress, bytes: [...heldSetup] },
];

/**
 * The page with the JD-800 behind the stand-in, connected, the bank of seed 5 shown.
 * @param {Jd800Setup} [jd800] @param {string} [unit]
 */
async function pageWithJd800(jd800 = {}, unit = '17') {
  const page = await openPage(started.browser, started.server.url, { midi: { ...Interface, jd800: { held, ...jd800 }, clock: 'virtual' } });
  await page.getByLabel('Unit number').fill(unit);
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
  await generate(page, '5');
  return page;
}

/** @param {Page} page @param {number} from */
const sentSince = async (page, from) => (await sentMessages(page)).slice(from);

const Names = Array.from({ length: 64 }, (_, slot) => slotName(slot));
const MemoryProtectOn =
  'the JD-800 took none of it: its memory protect is on. Switch memory protect off on the JD-800 itself, then send again; ' +
  'it holds what it held before';

describe('Send bank', () => {
  test('backs up and names what it replaces as the JD-800 holds it, then leaves the bank there, paced', async () => {
    const page = await pageWithJd800();
    await sendBank(page);
    await dialog(page)
      .getByText('orvanel-5.syx writes 64 internal patches, I11 - I88: what the JD-800 holds there now will be replaced.')
      .waitFor();
    assert.deepEqual(
      await replacedRows(page),
      Names.map((slot) => `${slot}  Held ${slot}  becomes  www.orvanel.org`),
    );
    await dialog(page).getByText('Backed up in this browser: Undo puts it back.').waitFor();
    // Set aside, and the latest only once something is sent.
    assert.equal(await page.locator('#backups-note').textContent(), 'Send bank backs up in this browser what it replaces, first.');
    // Nothing written yet: one request for the bank, at unit 17.
    const asked = await sentMessages(page);
    assert.deepEqual(
      asked.map((message) => message.bytes),
      [[0xf0, 0x41, 0x10, 0x3d, RQ1, 0x05, 0x00, 0x00, 0x01, 0x40, 0x00, 0x3a, 0xf7]],
    );
    assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);

    // Time stands still once 30 of the 96 messages went: the progress then.
    await page.evaluate((n) => /** @type {any} */ (window).midiStandIn.clock.holdAfter(n), asked.length + 30);
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).click();
    await dialog(page).locator('#transfer-progress').getByText('patch 21 of 64, 8.9 s left', { exact: true }).waitFor();
    await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.release());
    await dialog(page).locator('#transfer-outcome').getByText('the JD-800 holds all that was sent: 64 patches', { exact: true }).waitFor();
    await page.locator('#backups-note').getByText(/^Undo puts back what the JD-800 held before orvanel-5.syx, backed up .*; 1 backup in this browser.$/).waitFor();

    // In a musician's words; the figures under Details.
    await dialog(page).getByText('All of it went to UM-ONE; now the JD-800 is asked what it holds.', { exact: true }).waitFor();
    assert.equal(await dialog(page).getByText('sent 96 messages (25536 bytes) to UM-ONE', { exact: true }).isVisible(), false);
    await dialog(page).getByText('Details', { exact: true }).click();
    await dialog(page).getByText('sent 96 messages (25536 bytes) to UM-ONE', { exact: true }).waitFor();
    assert.deepEqual(await verdicts(page), Names.map((slot) => `${slot}  www.orvanel.org    taken`));
    assert.deepEqual(await holds(page, BankAddress, BankSize), sentBank);
    assert.deepEqual(await holds(page, SpecialSetupAddress, SpecialSetupSize), heldSetup);
    const sent = await sentMessages(page);
    assert.deepEqual(
      sent.filter((message) => message.bytes[4] === DT1).flatMap((message) => message.bytes),
      [...sentFile],
    );
    assert.deepEqual(
      sent.map((message) => message.bytes[4]),
      [RQ1, ...Array(96).fill(DT1), RQ1],
    );
    assertPaced(sent);
    await page.getByText('the JD-800 holds all that was sent: 64 patches', { exact: true }).first().waitFor();
    page.assertNoErrors();
    await page.context().close();
  });

  test('with memory protect on, says so once, with where to switch it off, and the JD-800 holds what it held', async () => {
    const page = await pageWithJd800({ memoryProtect: true });
    await sendBank(page);
    await confirm(page, MemoryProtectOn);
    // Not 64 lines of "not taken".
    assert.deepEqual(await verdicts(page), []);
    assert.equal(await dialog(page).getByText('not taken').count(), 0);
    assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);
    await dialog(page).getByRole('button', { name: 'Retry' }).waitFor();
    await page.context().close();
  });

  test('a message lost on the way is named, and Retry sends it once more', async () => {
    // The third data set carries the second half of I12.
    const page = await pageWithJd800({ loseDt1: [3] });
    await sendBank(page);
    await confirm(page, '1 patch of 64 patches did not take: I12; Retry sends what did not take once more');
    const lines = await verdicts(page);
    assert.equal(lines[1], 'I12  www.orvanel.org    not taken');
    assert.deepEqual(lines.filter((line) => line.endsWith('    taken')).length, 63);
    const I12 = BankAddress + PatchSize;
    assert.notDeepEqual(await holds(page, I12, PatchSize), sentBank.slice(PatchSize, 2 * PatchSize));

    const before = (await sentMessages(page)).length;
    await dialog(page).getByRole('button', { name: 'Retry' }).click();
    await dialog(page).locator('#transfer-outcome').getByText('the JD-800 holds all that was sent: 1 patch', { exact: true }).waitFor();
    assert.deepEqual(await verdicts(page), Names.map((slot) => `${slot}  www.orvanel.org    taken`));
    assert.deepEqual(await holds(page, BankAddress, BankSize), sentBank);
    // I12 alone, as it was sent, then read back.
    const again = await sentSince(page, before);
    assert.deepEqual(
      again.filter((message) => message.bytes[4] === DT1).map((message) => message.bytes.slice(5, 8)),
      [
        [0x05, 0x03, 0x00],
        [0x05, 0x05, 0x00],
      ],
    );
    assertPaced(await sentMessages(page));
    page.assertNoErrors();
    await page.context().close();
  });

  test('Undo puts back what the JD-800 held before, and the backup outlives the visit', async () => {
    const page = await pageWithJd800();
    await sendBank(page);
    await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
    await dialog(page).getByRole('button', { name: 'Undo' }).click();
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
    assert.deepEqual(
      await replacedRows(page),
      Names.map((slot) => `${slot}  www.orvanel.org  becomes  Held ${slot}`),
    );
    await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
    assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);
    assert.deepEqual(await holds(page, SpecialSetupAddress, SpecialSetupSize), heldSetup);
    await dialog(page).getByRole('button', { name: 'Close' }).click();

    // The next visit finds the backups, the newest first: the undo's own.
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    await page.locator('#backups-note').getByText(/^Undo puts back what the JD-800 held before the backup of .*; 2 backups in this browser.$/).waitFor();
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
    await page.getByRole('button', { name: 'Undo' }).click();
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
    // The JD-800 (the stand-in's, afresh) holds its own bank; the newest backup is the bank that was undone.
    assert.deepEqual(
      await replacedRows(page),
      Names.map((slot) => `${slot}  Held ${slot}  becomes  www.orvanel.org`),
    );
    page.assertNoErrors();
    await page.context().close();
  });

  test('reaches the unit number set, and none other', async () => {
    const at20 = { device: 0x13 };
    const page = await pageWithJd800(at20, '20');
    await sendBank(page);
    await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
    assert.deepEqual(
      [...new Set((await sentMessages(page)).map((message) => message.bytes[2]))],
      [0x13],
    );
    assert.deepEqual(await holds(page, BankAddress, BankSize), sentBank);
    await page.context().close();

    const elsewhere = await pageWithJd800(at20, '17');
    await elsewhere.getByRole('button', { name: 'Send bank' }).click();
    await dialog(elsewhere)
      .locator('#transfer-outcome')
      .getByText('the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?: nothing sent', { exact: true })
      .waitFor();
    assert.deepEqual(
      (await sentMessages(elsewhere)).map((message) => message.bytes[4]),
      [RQ1],
    );
    await elsewhere.context().close();
  });

  test('an answer lost on the way back is asked for again, before anything is sent', async () => {
    const page = await pageWithJd800({ loseAnswers: [40] });
    await sendBank(page);
    assert.deepEqual(
      (await sentMessages(page)).map((message) => message.bytes[4]),
      [RQ1, RQ1],
    );
    assert.deepEqual(await replacedRows(page), Names.map((slot) => `${slot}  Held ${slot}  becomes  www.orvanel.org`));
    await page.context().close();
  });

  test('Stop stops between two messages, and says how far it went', async () => {
    const page = await pageWithJd800();
    await sendBank(page);
    // Time stands still once the request and three data sets went.
    await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.holdAfter(4));
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).click();
    await dialog(page).locator('#transfer-progress').getByText('patch 3 of 64, 12.6 s left', { exact: true }).waitFor();
    // Escape stops nothing: Stop does.
    await page.keyboard.press('Escape');
    await dialog(page).getByRole('button', { name: 'Stop' }).click();
    await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.release());
    await dialog(page)
      .locator('#transfer-outcome')
      .getByText('stopped after 3 of 96 messages (798 of 25536 bytes); I11 - I12 went whole, I13 - I88 did not go', {
        exact: true,
      })
      .waitFor();
    assert.equal((await sentMessages(page)).length, 4);
    assert.deepEqual(await holds(page, BankAddress, 2 * PatchSize), sentBank.slice(0, 2 * PatchSize));
    assert.deepEqual(await holds(page, BankAddress + 2 * PatchSize, BankSize - 2 * PatchSize), heldBank.slice(2 * PatchSize));
    await dialog(page).getByRole('button', { name: 'Undo' }).waitFor();
    assert.equal(await dialog(page).getByRole('button', { name: 'Retry' }).count(), 0);
    await page.context().close();
  });

  test('a file that replaces nothing kept, the temporary patch, goes without a question, and is read back', async () => {
    const page = await pageWithJd800();
    const bank = path.join(folder, 'bank-5.syx');
    fs.writeFileSync(bank, sentFile);
    const temporary = madeBy(folder, (file) => ['extract', bank, 'I23', file]);
    await openFile(page, { name: 'temporary.syx', buffer: temporary });
    await page.getByRole('button', { name: 'Send bank' }).click();
    await dialog(page).locator('#transfer-outcome').getByText('the JD-800 holds all that was sent: 1 patch', { exact: true }).waitFor();
    assert.deepEqual(await verdicts(page), ['temporary  www.orvanel.org    taken']);
    assert.deepEqual(
      (await sentMessages(page)).map((message) => message.bytes[4]),
      [DT1, DT1, RQ1],
    );
    assert.deepEqual(await holds(page, 0, PatchSize), sentBank.slice(10 * PatchSize, 11 * PatchSize));
    await page.context().close();
  });

  test('goes by keyboard alone: Enter sends, Escape closes', async () => {
    const page = await pageWithJd800();
    await page.getByRole('button', { name: 'Send bank' }).focus();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.activeElement?.id === 'transfer-send');
    await page.keyboard.press('Enter');
    await dialog(page).locator('#transfer-outcome').getByText('the JD-800 holds all that was sent: 64 patches').waitFor();
    // Enter now closes: it undoes nothing.
    await page.waitForFunction(() => document.activeElement?.id === 'transfer-close');
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'send-bank');
    await page.locator('#send-status').getByText('the JD-800 holds all that was sent: 64 patches').waitFor();
    await page.context().close();
  });

  test('says what is missing, and sends nothing: a connection, an input to back up, a backup, a file without faults', async () => {
    const page = await openPage(started.browser, started.server.url, {
      midi: { ...Interface, inputs: [...Interface.inputs, { id: 'in-2', name: 'Thru Box' }], jd800: { held }, clock: 'virtual' },
    });
    const status = page.locator('#send-status');
    await page.getByRole('button', { name: 'Undo' }).click();
    await status.getByText('There is no backup to put back: Send bank takes one before it replaces anything.').waitFor();
    await generate(page, '5');
    await page.getByRole('button', { name: 'Send bank' }).click();
    await status.getByText('Connect MIDI first: press Connect MIDI.').waitFor();
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await page.getByText('Connected: output UM-ONE, no input.').waitFor();
    await page.getByRole('button', { name: 'Back up' }).click();
    await status
      .getByText('Choose the MIDI input that comes from the JD-800: the page asks the JD-800 what it holds before and after it writes.')
      .waitFor();
    await page.getByLabel('MIDI input').selectOption({ label: 'UM-ONE' });
    const broken = Buffer.from(sentFile);
    broken[264] ^= 1;
    await openFile(page, { name: 'broken.syx', buffer: broken });
    await page.getByRole('button', { name: 'Send bank' }).click();
    await status.getByText('broken.syx has 1 fault: nothing from it goes to the JD-800.').waitFor();
    assert.equal(await dialog(page).count(), 0);
    assert.deepEqual(await sentMessages(page), []);
    await page.context().close();
  });
});

// With one cable, to the JD-800's MIDI IN alone, a bank still goes, as
// orvanel-bank send sends it: after a warning that nothing backs it up or
// reads it back. What needs the JD-800's answer says what it needs.
test('with no input, Send bank warns that there will be no backup and no proof, then sends', async () => {
  const page = await openPage(started.browser, started.server.url, {
    midi: { outputs: Interface.outputs, inputs: [], jd800: { held }, clock: 'virtual' },
  });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, no input.').waitFor();
  await generate(page, '5');
  await sendBank(page);
  await dialog(page)
    .getByText(
      'No MIDI input from the JD-800 is chosen, so nothing backs up what it holds there now, and nothing reads back ' +
        "what it took: Undo cannot put it back. Choose the input that the JD-800's MIDI OUT goes to for both.",
      { exact: true },
    )
    .waitFor();
  await dialog(page)
    .getByText('orvanel-5.syx writes 64 internal patches, I11 - I88: what the JD-800 holds there now will be replaced.', { exact: true })
    .waitFor();
  // Nothing asked of the JD-800: what it holds is not known.
  assert.deepEqual(await replacedRows(page), ['I11 - I88  not asked  becomes  www.orvanel.org']);
  assert.deepEqual(await sentMessages(page), []);

  await confirm(page, 'All of it went to UM-ONE; with no MIDI input, nothing read it back');
  // The figures under Details, as where it is read back.
  await dialog(page).getByText('Details', { exact: true }).click();
  await dialog(page).getByText('sent 96 messages (25536 bytes) to UM-ONE', { exact: true }).waitFor();
  assert.deepEqual(await holds(page, BankAddress, BankSize), sentBank);
  const sent = await sentMessages(page);
  assert.deepEqual(
    sent.map((message) => message.bytes[4]),
    Array(96).fill(DT1),
  );
  assertPaced(sent);
  assert.equal(await dialog(page).getByRole('button', { name: 'Retry' }).count(), 0);
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  assert.equal(await page.locator('#backups-note').textContent(), 'Send bank backs up in this browser what it replaces, first.');
  assert.equal(await page.locator('#backup-list li').count(), 0);

  // Backing up needs the JD-800's answer.
  await page.getByRole('button', { name: 'Back up' }).click();
  await page
    .locator('#send-status')
    .getByText('Choose the MIDI input that comes from the JD-800: the page asks the JD-800 what it holds before and after it writes.')
    .waitFor();
  assert.equal((await sentMessages(page)).length, 96);
  page.assertNoErrors();
  await page.context().close();
});

describe('Send keepers', () => {
  const bankFile = path.join(folder, 'keepers-bank-5.syx');
  fs.writeFileSync(bankFile, sentFile);

  /** The page with I12, I23 and I31 of the bank of seed 5 kept, in that order. @param {Jd800Setup} [jd800] */
  async function withKeepers(jd800) {
    const page = await pageWithJd800(jd800);
    for (const slot of ['I12', 'I23', 'I31']) await page.locator('#patches li', { hasText: slot }).locator('.mark').click();
    await page.locator('#keepers li').nth(2).waitFor();
    return page;
  }

  test('puts the keepers on the JD-800 from the first slot chosen, with the backup and the read-back of a send', async () => {
    const page = await withKeepers();
    await page.getByLabel('First slot').fill('I45');
    await page.getByRole('button', { name: 'Send keepers' }).click();
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
    assert.equal(await dialog(page).locator('#transfer-title').textContent(), 'Send keepers');
    await dialog(page)
      .getByText('The 3 keepers write 3 internal patches, I45 - I47: what the JD-800 holds there now will be replaced.', { exact: true })
      .waitFor();
    assert.deepEqual(await replacedRows(page), ['I45', 'I46', 'I47'].map((slot) => `${slot}  Held ${slot}  becomes  www.orvanel.org`));
    await confirm(page, 'the JD-800 holds all that was sent: 3 patches');
    assert.deepEqual(await verdicts(page), ['I45', 'I46', 'I47'].map((slot) => `${slot}  www.orvanel.org    taken`));

    // As orvanel-bank merge --at writes them; the rest as it was.
    const merged = madeBy(folder, (file) => ['merge', file, `${bankFile}:I12`, `${bankFile}:I23`, `${bankFile}:I31`, '--at', 'I45']);
    assert.deepEqual(
      (await sentMessages(page)).filter((message) => message.bytes[4] === DT1).flatMap((message) => message.bytes),
      [...merged],
    );
    const I45 = BankAddress + 28 * PatchSize;
    assert.deepEqual(await holds(page, I45, 3 * PatchSize), written(merged, I45, 3 * PatchSize));
    assert.deepEqual(await holds(page, BankAddress, 28 * PatchSize), heldBank.slice(0, 28 * PatchSize));
    assert.deepEqual(await holds(page, I45 + 3 * PatchSize, BankSize - 31 * PatchSize), heldBank.slice(31 * PatchSize));

    // Undo puts back the three it replaced.
    await dialog(page).getByRole('button', { name: 'Undo' }).click();
    await confirm(page, 'the JD-800 holds all that was sent: 3 patches');
    assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);
    page.assertNoErrors();
    await page.context().close();
  });

  test('refuses keepers that do not fit after the slot chosen, and a slot that is none, before anything is asked', async () => {
    const page = await withKeepers();
    const problem = page.getByRole('region', { name: 'Send', exact: true }).getByRole('alert').filter({ hasText: /./ });
    /** @type {[string, string][]} */
    const cases = [
      ['I87', '3 keepers do not fit from I87 to I88, which are 2 slots: choose a first slot from I11 to I86.'],
      ['I88', '3 keepers do not fit from I88 to I88, which is 1 slot: choose a first slot from I11 to I86.'],
      ['I19', 'The first slot is one from I11 to I88, as the JD-800 numbers them.'],
      ['', 'The first slot is one from I11 to I88, as the JD-800 numbers them.'],
    ];
    for (const [slot, says] of cases) {
      await page.getByLabel('First slot').fill(slot);
      await page.getByLabel('First slot').press('Enter');
      await problem.getByText(says, { exact: true }).waitFor();
      assert.equal(await dialog(page).count(), 0, slot);
    }
    assert.deepEqual(await sentMessages(page), []);
    // From I86 they fit, to I88.
    await page.getByLabel('First slot').fill('i86');
    await page.getByRole('button', { name: 'Send keepers' }).click();
    await dialog(page).getByText('The 3 keepers write 3 internal patches, I86 - I88: what the JD-800 holds there now will be replaced.').waitFor();
    assert.equal(await problem.count(), 0);
    page.assertNoErrors();
    await page.context().close();
  });
});

test('Back up saves the JD-800\'s memory as a file that check calls valid, and that goes back whole', async () => {
  const page = await pageWithJd800();
  const saved = await downloaded(page, 'Back up');
  assert.match(saved.name, /^jd800-backup-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.syx$/);
  await dialog(page).getByText(`Saved ${saved.name}: the internal special setup and the whole internal bank, 118 messages.`).waitFor();
  const backup = new Uint8Array(saved.bytes);
  assert.deepEqual(written(backup, BankAddress, BankSize), await holds(page, BankAddress, BankSize));
  assert.deepEqual(written(backup, SpecialSetupAddress, SpecialSetupSize), heldSetup);
  const file = path.join(folder, saved.name);
  fs.writeFileSync(file, backup);
  const report = nativeReport(file);
  assert.equal(report.verdict, 'valid');
  assert.ok(report.lines.includes('writes the whole internal bank, I11 - I88'), report.lines.join('\n'));
  assert.ok(report.lines.includes('writes the internal special setup'), report.lines.join('\n'));

  // Opened and sent back, it replaces the special setup too.
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  await openFile(page, { name: saved.name, buffer: Buffer.from(backup) });
  await sendBank(page);
  await dialog(page)
    .getByText(
      `${saved.name} writes 64 internal patches, I11 - I88 and the internal special setup: what the JD-800 holds there now will be replaced.`,
    )
    .waitFor();
  const rows = await replacedRows(page);
  assert.deepEqual(rows, ['the internal special setup', ...Names.map((slot) => `${slot}  Held ${slot}  becomes  Held ${slot}`)]);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches and the internal special setup');
  assert.equal((await verdicts(page))[0], 'the internal special setup   taken');
  assert.deepEqual(await holds(page, SpecialSetupAddress, SpecialSetupSize), heldSetup);

  // A backup changes nothing on the JD-800: the dialog offers no Undo after it, though there is a backup to put back.
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  const again = await downloaded(page, 'Back up');
  await dialog(page).getByText(`Saved ${again.name}:`).waitFor();
  assert.equal(await dialog(page).getByRole('button', { name: 'Undo' }).isVisible(), false);
  assert.equal(await dialog(page).getByRole('button', { name: 'Close' }).isVisible(), true);
  page.assertNoErrors();
  await page.context().close();
});
