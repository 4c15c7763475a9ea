// The backups a send takes, and Undo, against the virtual JD-800 behind the
// Web MIDI stand-in, in virtual time: only what was asked is kept, only a
// send that changed something leaves its backup as the latest, and only a
// backup that the core finds sound goes back, after the same question and
// backup as a send. What is kept in the browser is open to anything on the
// site, so the tests plant records of their own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import {
  BankAddress,
  BankSize,
  dt1,
  PatchSize,
  renamed,
  slotName,
  SpecialSetupAddress,
  SpecialSetupSize,
  written,
} from './support/jd800_memory.mjs';
import { madeBy, tempFolder, undoFaults } from './support/native.mjs';
import { generate, openFile, openPage, plantBackups, sentMessages, waitForMessages } from './support/page.mjs';
import { confirm, dialog, holds, outcome, replacedRows, sendBank } from './support/send_dialog.mjs';

/**
 * @typedef {import('playwright-core').Page} Page
 * @typedef {import('./support/midi_stand_in.mjs').Jd800Setup} Jd800Setup
 * @typedef {{taken: number, before: string, bytes: number[] | null}} Planted a record in the page's IndexedDB;
 *   bytes null for a record whose bytes are none
 */

const started = serveAndLaunch();
const folder = tempFolder();

const Interface = { outputs: [{ id: 'out-1', name: 'UM-ONE' }], inputs: [{ id: 'in-1', name: 'UM-ONE' }] };
const RQ1 = 0x11;
const DT1 = 0x12;

// What the JD-800 holds: a bank whose patches have names of their own, and a
// special setup. A backup planted in the browser holds another.
const seed7 = written(madeBy(folder, (file) => ['generate', file, '--seed', '7']), BankAddress, BankSize);
const heldBank = renamed(seed7, (slot) => `Held ${slotName(slot)}`);
const heldSetup = Uint8Array.from({ length: SpecialSetupSize }, (_, i) => (i * 7) % 128);
const held = [
  { address: BankAddress, bytes: [...heldBank] },
  { address: SpecialSetupAddress, bytes: [...heldSetup] },
];
const plantedBank = renamed(seed7, (slot) => `Planted ${slotName(slot)}`);
// As the page keeps a backup: messages of at most 256 data bytes.
/** @param {Uint8Array} bytes @param {number} address @param {number} [device] */
const messagesOf = (bytes, address, device = 0x10) =>
  Array.from({ length: Math.ceil(bytes.length / 256) }, (_, i) =>
    dt1(address + i * 256, bytes.subarray(i * 256, (i + 1) * 256), device),
  ).flat();
const Taken = Date.UTC(2026, 11, 13, 14, 59, 11);
/** @type {Planted} */
const soundBackup = { taken: Taken, before: 'planted.syx', bytes: messagesOf(plantedBank, BankAddress) };

const Names = Array.from({ length: 64 }, (_, slot) => slotName(slot));
const MemoryProtectOn =
  'the JD-800 took none of it: its memory protect is on. Switch memory protect off on the JD-800 itself, then send again; ' +
  'it holds what it held before';

/**
 * The page with the JD-800 behind the stand-in, connected, with `planted`
 * in its storage, the bank of seed 5 shown.
 * @param {{jd800?: Jd800Setup, planted?: Planted[], before?: (page: Page) => Promise<void>}} [options]
 */
async function pageWithJd800(options = {}) {
  const page = await openPage(started.browser, started.server.url, {
    midi: { ...Interface, jd800: { held, ...options.jd800 }, clock: 'virtual' },
    before: options.before,
  });
  if (options.planted !== undefined) {
    await plantBackups(page, options.planted);
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
  }
  await connect(page);
  await generate(page, '5');
  return page;
}

/** @param {Page} page */
async function connect(page) {
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
}

/** The records the page keeps, as they are stored, the newest first. @param {Page} page */
async function stored(page) {
  /** @type {{before: string, sent?: boolean, bytes: number[]}[]} */
  const records = await page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('orvanel', 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const all = request.result.transaction('backups').objectStore('backups').getAll();
          all.onsuccess = () => {
            request.result.close();
            resolve(all.result.reverse().map((each) => ({ ...each, bytes: [...each.bytes] })));
          };
        };
      }),
  );
  return records;
}

/** The rows of the Backups list, the newest first. @param {Page} page */
const backupRows = (page) => page.getByRole('region', { name: 'Backups' }).getByRole('listitem');

/** Shows the Backups list, hidden until the user first shows it. @param {Page} page */
async function showBackups(page) {
  await page.getByRole('region', { name: 'Backups' }).getByRole('button', { name: 'Show' }).click();
}

/** What a row of the Backups list says, line by line. @param {import('playwright-core').Locator} row */
const rowWords = (row) => row.locator('p').allTextContents();

/** @param {Page} page @param {number} taken */
const localTime = (page, taken) => page.evaluate((t) => new Date(t).toLocaleString(), taken);

/**
 * The backups note, once it says that the newest of `count` is the one taken
 * before `latest`, a pattern.
 * @param {Page} page @param {string} latest @param {number} count
 */
async function latestIs(page, latest, count) {
  const note = new RegExp(`^Undo puts back what the JD-800 held before ${latest}, backed up .*; ${count} backups? in this browser\\.$`);
  await page.locator('#backups-note').getByText(note).waitFor();
}

// Records another page, a hand or a fault could leave: none goes out.
/** @type {{name: string, bytes: number[] | null, says?: string}[]} */
const unsound = [
  { name: 'half of I11', bytes: dt1(BankAddress, heldBank.subarray(0, PatchSize / 2)) },
  { name: 'junk as data to address 11 34 8E', bytes: [0xf0, 0x41, 0x10, 0x3d, DT1, 0x11, 0x34, 0x8e, 0x01, 0x02, 0x03, 0x3b, 0xf7] },
  {
    name: 'a wrong checksum',
    bytes: messagesOf(plantedBank, BankAddress).map((byte, i, all) => (all[i + 1] === 0xf7 && i < 300 ? (byte + 1) % 128 : byte)),
  },
  { name: 'no bytes', bytes: null },
  {
    name: 'the temporary patch',
    bytes: messagesOf(plantedBank.subarray(0, PatchSize), 0),
    says: 'writes 00 00 00 - 00 02 7F besides the parts it backs up',
  },
  {
    name: 'two units',
    bytes: [...dt1(BankAddress, plantedBank.subarray(0, 256)), ...dt1(BankAddress + 256, plantedBank.subarray(256, PatchSize), 0x11)],
    says: 'holds messages for unit 18',
  },
];

test('Undo refuses a kept backup that the core does not find sound, says why as orvanel-bank undo does, and sends nothing', async () => {
  for (const each of unsound) {
    const page = await pageWithJd800({ planted: [{ taken: Taken, before: 'planted.syx', bytes: each.bytes }] });
    // As orvanel-bank undo finds the same bytes: the first fault, and how many more.
    const { count, first } = undoFaults(folder, each.bytes ?? []);
    const says = `${first}${count === 1 ? '' : ` (and ${count - 1} more)`}`;
    if (each.says !== undefined) assert.equal(says, each.says, each.name);
    // Listed, saying why it cannot go back, its Send back off.
    await showBackups(page);
    const row = backupRows(page).first();
    await row.getByText(`Cannot go back: ${says}.`, { exact: true }).waitFor();
    assert.equal(await row.getByRole('button', { name: 'Send back' }).isDisabled(), true, each.name);
    await page.getByRole('button', { name: 'Undo' }).click();
    await page
      .locator('#send-status')
      .getByText(`The backup of ${await localTime(page, Taken)} cannot go back: ${says}; nothing sent.`, { exact: true })
      .waitFor();
    assert.deepEqual(await sentMessages(page), [], each.name);
    assert.equal(await dialog(page).count(), 0, each.name);
    page.assertNoErrors();
    await page.context().close();
  }
});

test('Undo puts a sound backup back after the question, and backs up what it replaces first', async () => {
  const page = await pageWithJd800({ planted: [soundBackup] });
  await page.getByRole('button', { name: 'Undo' }).click();
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
  // Named by what it puts back, the patches' names, first and last.
  assert.equal(await dialog(page).locator('#transfer-title').textContent(), 'Put back 64 patches, I11 Planted I11 to I88 Planted I88');
  await dialog(page)
    .getByText(
      `The backup of ${await localTime(page, Taken)}, taken before planted.syx was sent, writes 64 internal patches, I11 - I88: ` +
        'what the JD-800 holds there now will be replaced.',
      { exact: true },
    )
    .waitFor();
  assert.deepEqual(await replacedRows(page), Names.map((slot) => `${slot}  Held ${slot}  becomes  Planted ${slot}`));
  assert.deepEqual((await sentMessages(page)).map((message) => message.bytes[4]), [RQ1]);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  assert.deepEqual(await holds(page, BankAddress, BankSize), plantedBank);
  assert.deepEqual(await holds(page, SpecialSetupAddress, SpecialSetupSize), heldSetup);
  await latestIs(page, 'the backup of .*', 2);
  page.assertNoErrors();
  await page.context().close();
});

// With a backup kept (planted.syx's), a send or an undo that left the JD-800
// as it was leaves that one the latest; one that changed it, even halfway,
// leaves its own.
/** @type {{name: string, jd800?: Jd800Setup, act: (page: Page) => Promise<void>, latest: string, count: number}[]} */
const changedNothing = [
  {
    name: 'Send bank, then Cancel',
    act: async (page) => {
      await sendBank(page);
      await dialog(page).getByRole('button', { name: 'Cancel' }).click();
      await page.locator('#send-status').getByText('Nothing sent.', { exact: true }).waitFor();
    },
    latest: 'planted\\.syx',
    count: 1,
  },
  {
    name: 'Send bank, then Escape',
    act: async (page) => {
      await sendBank(page);
      await page.keyboard.press('Escape');
      await page.locator('#send-status').getByText('Nothing sent.', { exact: true }).waitFor();
    },
    latest: 'planted\\.syx',
    count: 1,
  },
  {
    name: 'Send bank, with memory protect on',
    jd800: { memoryProtect: true },
    act: async (page) => {
      await sendBank(page);
      await confirm(page, MemoryProtectOn);
    },
    latest: 'planted\\.syx',
    count: 1,
  },
  {
    name: 'Undo, with memory protect on',
    jd800: { memoryProtect: true },
    act: async (page) => {
      await page.getByRole('button', { name: 'Undo' }).click();
      await confirm(page, MemoryProtectOn);
    },
    latest: 'planted\\.syx',
    count: 1,
  },
  {
    name: 'Send bank, stopped after I11 and I12',
    act: async (page) => {
      await sendBank(page);
      // Time stands still once the request and three data sets went.
      await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.holdAfter(4));
      await dialog(page).getByRole('button', { name: 'Send', exact: true }).click();
      await dialog(page).locator('#transfer-progress').getByText('patch 3 of 64, 12.6 s left', { exact: true }).waitFor();
      await dialog(page).getByRole('button', { name: 'Stop' }).click();
      await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.release());
      await outcome(page, /^stopped after 3 of 96 messages/);
    },
    latest: 'orvanel-5\\.syx',
    count: 2,
  },
];

test('a send or an undo that changed nothing leaves the latest backup as it was; one stopped halfway leaves its own', async () => {
  for (const each of changedNothing) {
    const page = await pageWithJd800({ jd800: each.jd800, planted: [soundBackup] });
    await latestIs(page, 'planted\\.syx', 1);
    await each.act(page);
    if (await dialog(page).isVisible()) await dialog(page).getByRole('button', { name: 'Close' }).click();
    await latestIs(page, each.latest, each.count);

    // Kept so: the next visit's Undo puts it back.
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    await latestIs(page, each.latest, each.count);
    await connect(page);
    await page.getByRole('button', { name: 'Undo' }).click();
    await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
    const becomes = each.latest === 'planted\\.syx' ? 'Planted' : 'Held';
    assert.deepEqual(await replacedRows(page), Names.map((slot) => `${slot}  Held ${slot}  becomes  ${becomes} ${slot}`), each.name);
    page.assertNoErrors();
    await page.context().close();
  }
});

// As the command line judges it: the JD-800 read back as it was before, the
// backup taken for the send is none.
test('an Undo of what the JD-800 holds already changed nothing, sends nothing, and leaves the latest backup as it was', async () => {
  const page = await pageWithJd800({
    jd800: { held: [{ address: BankAddress, bytes: [...plantedBank] }, { address: SpecialSetupAddress, bytes: [...heldSetup] }] },
    planted: [soundBackup],
  });
  await latestIs(page, 'planted\\.syx', 1);
  await page.getByRole('button', { name: 'Undo' }).click();
  await confirm(page, 'the JD-800 held all of it already: 64 patches; nothing was sent');
  // Its backup's request alone went.
  assert.deepEqual((await sentMessages(page)).map((message) => message.bytes[4]), [0x11]);
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  await latestIs(page, 'planted\\.syx', 1);
  assert.deepEqual(await holds(page, BankAddress, BankSize), plantedBank);
  page.assertNoErrors();
  await page.context().close();
});

test('a Back up stopped short, then Send bank of I11 and I12: the backup holds I11 and I12 alone, and Undo writes nothing else', async () => {
  const page = await pageWithJd800();
  const bank = path.join(folder, 'bank-5.syx');
  fs.writeFileSync(bank, madeBy(folder, (file) => ['generate', file, '--seed', '5']));
  const two = madeBy(folder, (file) => ['merge', file, `${bank}:I11`, `${bank}:I12`]);
  await openFile(page, { name: 'two.syx', buffer: two });

  // Stop pressed 1.5 s after the requests went, into the answer, which the
  // JD-800 goes on sending; time stands still from then until the next
  // requests have gone, as though Send bank was pressed at once.
  await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.holdAfter(2));
  await page.getByRole('button', { name: 'Back up' }).click();
  await waitForMessages(page, 2);
  await page.evaluate(() => {
    const clock = /** @type {any} */ (window).midiStandIn.clock;
    clock.at(performance.now() + 1500, () => {
      document.getElementById('transfer-stop')?.click();
      clock.hold();
    });
    clock.release();
  });
  await outcome(page, 'stopped while backing up: nothing saved');
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  // What is left of the memory's answer comes while I11 and I12 are asked
  // for: the answer keeps only what was asked, so the question comes at once.
  await page.getByRole('button', { name: 'Send bank' }).click();
  await waitForMessages(page, 3);
  await page.evaluate(() => /** @type {any} */ (window).midiStandIn.clock.release());
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
  assert.deepEqual(await replacedRows(page), ['I11  Held I11  becomes  www.orvanel.org', 'I12  Held I12  becomes  www.orvanel.org']);
  const [backup] = await stored(page);
  assert.deepEqual(Uint8Array.from(backup.bytes), Uint8Array.from(messagesOf(heldBank.subarray(0, 2 * PatchSize), BankAddress)));
  await confirm(page, 'the JD-800 holds all that was sent: 2 patches');

  await dialog(page).getByRole('button', { name: 'Undo' }).click();
  await confirm(page, 'the JD-800 holds all that was sent: 2 patches');
  assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);
  assert.deepEqual(await holds(page, SpecialSetupAddress, SpecialSetupSize), heldSetup);
  page.assertNoErrors();
  await page.context().close();
});

test('storage that never answers holds no send at "Backing up…": it goes on with a backup for this visit, or is cancelled', async () => {
  const page = await pageWithJd800({
    before: (page) =>
      page.addInitScript(() => {
        // An open that is never answered, success or error.
        IDBFactory.prototype.open = () => /** @type {any} */ ({});
      }),
  });
  const visitOnly = "for this visit only, as this browser's storage did not answer within 10 s";
  await page.locator('#backups-note').getByText(`Send bank backs up what it replaces, first: ${visitOnly}.`, { exact: true }).waitFor();
  await sendBank(page);
  await dialog(page)
    .getByText(
      `Backed up ${visitOnly}: Undo puts it back until the page is closed. Send goes on without a stored backup; ` +
        'Cancel sends nothing.',
      { exact: true },
    )
    .waitFor();
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();
  assert.deepEqual((await sentMessages(page)).filter((message) => message.bytes[4] === DT1), []);

  await sendBank(page);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  await page.locator('#backups-note').getByText(new RegExp(`^Undo puts back .*; 1 backup, ${visitOnly}\\.$`)).waitFor();
  await dialog(page).getByRole('button', { name: 'Undo' }).click();
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  assert.deepEqual(await holds(page, BankAddress, BankSize), heldBank);
  page.assertNoErrors();
  await page.context().close();
});

// Every backup within reach: each listed with when it was taken, what it
// held by the JD-800's names and what replaced it, and any of them sent back
// or saved. The first of ten is found by what it held and sent back with two
// clicks: its Send back, and Send in the question.
test('ten backups are listed, the newest first, and the first of them goes back after the question, or is saved', async () => {
  /** @type {Planted[]} */
  const planted = Array.from({ length: 10 }, (_, k) => ({
    taken: Taken + k * 60_000,
    before: `bank-${k + 1}.syx`,
    bytes: messagesOf(renamed(seed7, (slot) => `Bank ${k + 1} ${slotName(slot)}`), BankAddress),
  }));
  const page = await pageWithJd800({ planted });
  const rows = backupRows(page);
  await page.getByRole('region', { name: 'Backups' }).getByText('10 backups, the newest first: Undo puts back the first.').waitFor();
  assert.equal(await rows.count(), 0);
  await showBackups(page);
  assert.equal(await rows.count(), 10);
  for (const [index, k] of [
    [0, 10],
    [9, 1],
  ]) {
    assert.deepEqual(await rowWords(rows.nth(index)), [
      await localTime(page, Taken + (k - 1) * 60_000),
      `Held 64 patches, I11 Bank ${k} I11 to I88 Bank ${k} I88`,
      `Replaced by bank-${k}.syx`,
    ]);
  }

  // Saved as it is kept, named by when it was taken.
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    rows.filter({ hasText: 'Bank 9 I11' }).getByRole('button', { name: 'Save' }).click(),
  ]);
  const name = download.suggestedFilename();
  assert.match(name, /^jd800-backup-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.syx$/);
  assert.deepEqual([...fs.readFileSync(await download.path())], planted[8].bytes);
  await page
    .getByRole('region', { name: 'Backups' })
    .getByText(
      `Saved ${name}: the backup of ${await localTime(page, planted[8].taken)}, which holds 64 patches, I11 Bank 9 I11 to I88 Bank 9 I88.`,
      { exact: true },
    )
    .waitFor();
  assert.deepEqual(await sentMessages(page), []);

  await rows.filter({ hasText: 'Bank 1 I11' }).getByRole('button', { name: 'Send back' }).click();
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
  assert.equal(await dialog(page).locator('#transfer-title').textContent(), 'Put back 64 patches, I11 Bank 1 I11 to I88 Bank 1 I88');
  assert.deepEqual(await replacedRows(page), Names.map((slot) => `${slot}  Held ${slot}  becomes  Bank 1 ${slot}`));
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  assert.deepEqual(await holds(page, BankAddress, BankSize), renamed(seed7, (slot) => `Bank 1 ${slotName(slot)}`));
  await dialog(page).getByRole('button', { name: 'Close' }).click();

  // What it replaced is the newest backup now.
  await page.getByRole('region', { name: 'Backups' }).getByText('11 backups, the newest first: Undo puts back the first.').waitFor();
  assert.deepEqual((await rowWords(rows.first())).slice(1), [
    'Held 64 patches, I11 Held I11 to I88 Held I88',
    `Replaced by the backup of ${await localTime(page, Taken)}`,
  ]);
  // In view, the list scrolled back to its top.
  assert.equal(await page.getByRole('list', { name: 'Backups' }).evaluate((list) => list.scrollTop), 0);

  // Shown as the user left it, the next visit too.
  await page.reload();
  await page.locator('html[data-ready="true"]').waitFor();
  await rows.nth(10).waitFor();
  await page.getByRole('region', { name: 'Backups' }).getByRole('button', { name: 'Hide' }).click();
  assert.equal(await rows.count(), 0);
  page.assertNoErrors();
  await page.context().close();
});

test('the last 50 backups are kept, and a send cancelled keeps none', async () => {
  /** @type {Planted[]} */
  const planted = Array.from({ length: 50 }, (_, k) => ({
    taken: Taken + k * 60_000,
    before: `bank-${k + 1}.syx`,
    bytes: messagesOf(renamed(seed7, () => `Old ${k + 1}`).subarray(0, PatchSize), BankAddress),
  }));
  const page = await pageWithJd800({ planted });
  const rows = backupRows(page);
  await page.getByRole('region', { name: 'Backups' }).getByText('50 backups, the newest first: Undo puts back the first.').waitFor();
  await showBackups(page);
  assert.deepEqual((await rowWords(rows.last())).slice(1), ['Held 1 patch, I11 Old 1', 'Replaced by bank-1.syx']);

  await sendBank(page);
  await dialog(page).getByRole('button', { name: 'Cancel' }).click();
  await page.locator('#send-status').getByText('Nothing sent.', { exact: true }).waitFor();
  assert.equal(await rows.count(), 50);
  assert.deepEqual((await rowWords(rows.first())).slice(1), ['Held 1 patch, I11 Old 50', 'Replaced by bank-50.syx']);
  assert.equal((await stored(page)).length, 50);

  await sendBank(page);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  await rows.first().getByText('Replaced by orvanel-5.syx', { exact: true }).waitFor();
  assert.equal(await rows.count(), 50);
  assert.deepEqual((await rowWords(rows.first())).slice(1), ['Held 64 patches, I11 Held I11 to I88 Held I88', 'Replaced by orvanel-5.syx']);
  assert.deepEqual((await rowWords(rows.last())).slice(1), ['Held 1 patch, I11 Old 2', 'Replaced by bank-2.syx']);
  assert.equal((await stored(page)).length, 50);
  page.assertNoErrors();
  await page.context().close();
});

// A bank of one name sent over a bank of one name: the question says it in
// one row, and Undo names what it puts back by its patches.
test('Undo of a bank over a bank of the same names asks in one row, named by what it puts back', async () => {
  const page = await pageWithJd800();
  await sendBank(page);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  await dialog(page).getByRole('button', { name: 'Close' }).click();
  await generate(page, '6');
  await sendBank(page);
  assert.deepEqual(await replacedRows(page), ['I11 - I88  www.orvanel.org  becomes  www.orvanel.org']);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');

  await dialog(page).getByRole('button', { name: 'Undo' }).click();
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
  assert.equal(await dialog(page).locator('#transfer-title').textContent(), 'Put back 64 patches, I11 www.orvanel.org to I88 www.orvanel.org');
  await dialog(page).getByText(/, taken before orvanel-6\.syx was sent, writes 64 internal patches, I11 - I88: /).waitFor();
  assert.deepEqual(await replacedRows(page), ['I11 - I88  www.orvanel.org  becomes  www.orvanel.org']);
  await confirm(page, 'the JD-800 holds all that was sent: 64 patches');
  assert.deepEqual(await holds(page, BankAddress, BankSize), written(madeBy(folder, (file) => ['generate', file, '--seed', '5']), BankAddress, BankSize));
  page.assertNoErrors();
  await page.context().close();
});
