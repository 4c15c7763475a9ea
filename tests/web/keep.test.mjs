// Keep: the star and Keep gather keepers, kept in the browser between
// visits, reordered by dragging or by keyboard, renamed as the JD-800 shows
// names, and saved as the file orvanel-bank merge writes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { BankAddress, BankSize, PatchSize, written } from './support/jd800_memory.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, listed, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = path.join(folder, 'bank.syx');
fs.writeFileSync(bank, madeBy(folder, (file) => ['generate', file, '--seed', '21']));

/** @param {import('playwright-core').Page} page */
const keepers = (page) => listed(page, '#keepers');
/** @param {import('playwright-core').Page} page @param {string} slot */
const choose = (page, slot) => page.getByRole('option', { name: new RegExp(`^${slot}`) }).click();

test('keepers are starred, reordered, renamed, kept through a reload and saved', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  // I23 and I31 by Keep, I12 by its star.
  for (const slot of ['I23', 'I31']) {
    await choose(page, slot);
    await page.getByRole('button', { name: 'Keep', exact: true }).click();
    assert.equal(await page.getByRole('button', { name: 'Keep', exact: true }).getAttribute('aria-pressed'), 'true');
  }
  await page.locator('#patches li', { hasText: 'I12' }).locator('.mark').click();
  assert.deepEqual(
    await page.locator('#patches .mark').evaluateAll((marks) =>
      marks.flatMap((mark, index) => (mark.textContent === '★' ? [index] : [])),
    ),
    [1, 10, 16],
  );
  assert.equal((await keepers(page)).length, 3);

  // As merge writes the same three, and said on the page.
  const saved = await downloaded(page, 'Save keepers');
  assert.equal(saved.name, 'orvanel-keepers.syx');
  await page.locator('#keepers-status').getByText('Saved orvanel-keepers.syx: 3 patches, for I11 to I13.', { exact: true }).waitFor();
  assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['merge', file, `${bank}:I23`, `${bank}:I31`, `${bank}:I12`])));

  // Alt+Up moves I12's patch above I31's; dragging I31's to the top.
  const list = page.getByRole('listbox', { name: 'Keepers' });
  await page.locator('#keepers li').nth(2).click();
  await list.press('Alt+ArrowUp');
  await page.locator('#keepers li').nth(2).dragTo(page.locator('#keepers li').nth(0), { targetPosition: { x: 20, y: 2 } });
  const order = ['I31', 'I23', 'I12'];

  // The keeper from I23, now second, renamed.
  await page.locator('#keepers li').nth(1).click();
  await page.getByLabel('Name', { exact: true }).fill('Glass Pad');
  await page.getByRole('button', { name: 'Rename' }).click();
  const expected = ['K1  www.orvanel.org ', 'K2  Glass Pad       ', 'K3  www.orvanel.org '];
  assert.deepEqual(await keepers(page), expected);

  await page.reload();
  await page.locator('html[data-ready="true"]').waitFor();
  assert.deepEqual(await keepers(page), expected);

  const file = path.join(folder, 'keepers.syx');
  fs.writeFileSync(file, (await downloaded(page, 'Save keepers')).bytes);
  const check = bankTool(['check', file]).stdout;
  // Each with what it sounds like after its name.
  assert.match(check, /writes 3 internal patches:\n {2}I11 {2}www\.orvanel\.org {3}\S.*\n {2}I12 {2}Glass Pad {9}\S.*\n {2}I13 {2}www\.orvanel\.org {3}\S.*\n/);
  assert.match(check, /: valid\n$/);
  // Each is its source, but for the new name.
  order.forEach((source, index) => {
    const slot = `I1${index + 1}`;
    const mine = bankTool(['show', file, slot]).stdout.split('\n');
    const theirs = bankTool(['show', bank, source]).stdout.split('\n');
    assert.deepEqual(mine.slice(1), theirs.slice(1), `${slot} is ${source}`);
    assert.equal(mine[0], `${slot}  ${index === 1 ? 'Glass Pad       ' : 'www.orvanel.org '}`);
  });
  page.assertNoErrors();
  await page.context().close();
});

test('Keep again lets a keeper go, from the bank or from the keepers', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  for (const slot of ['I15', 'I16', 'I17']) {
    await choose(page, slot);
    await page.getByRole('button', { name: 'Keep', exact: true }).click();
  }
  await choose(page, 'I16');
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  assert.equal(await page.getByRole('button', { name: 'Keep', exact: true }).getAttribute('aria-pressed'), 'false');
  assert.equal((await keepers(page)).length, 2);
  await page.locator('#keepers li').nth(0).click();
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  assert.equal((await keepers(page)).length, 1);
  // The star of I15 has gone with it.
  assert.equal(await page.locator('#patches li', { hasText: 'I15' }).locator('.mark').textContent(), '☆');
  await page.context().close();
});

// Keepers from a bank made, a file opened and a bank bred: each labelled
// apart from any slot, each saying where it came from, through a reload.
test('a keeper says where it came from, and is labelled apart from the slots', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  await keep(page, 'I23');
  await openFile(page, { name: 'mine.syx', buffer: fs.readFileSync(bank) });
  await keep(page, 'I45');
  await generate(page, '7');
  await choose(page, 'I12');
  await page.getByLabel('Seed', { exact: true }).fill('3');
  await page.getByRole('button', { name: 'Variations' }).click();
  await page.locator('#bank-title').getByText(/seed 3$/).waitFor();
  await keep(page, 'I14');
  const labels = (await keepers(page)).map((row) => row.split('  ')[0]);
  assert.deepEqual(labels, ['K1', 'K2', 'K3']);
  const from = [
    'K1 came from I23 of seed 21.',
    'K2 came from I45 of mine.syx.',
    'K3 came from I14 of the variations (seed 3) of I12 of seed 7.',
  ];
  for (const reloaded of [false, true]) {
    if (reloaded) {
      await page.reload();
      await page.locator('html[data-ready="true"]').waitFor();
    }
    for (const [index, words] of from.entries()) {
      await page.locator('#keepers li').nth(index).click();
      await page.locator('#keeper-from').getByText(words, { exact: true }).waitFor();
      // The patch by its label too (beside the source of the variations, before the reload).
      assert.match((await page.locator('#look-title').textContent()) ?? '', new RegExp(`^K${index + 1}  www\\.orvanel\\.org`));
      assert.equal(await page.locator('#keepers li').nth(index).getAttribute('title'), `from ${words.replace(/^K\d+ came from (.*)\.$/, '$1')}`);
    }
  }
  page.assertNoErrors();
  await page.context().close();
});

// Delete (or Backspace) in the list, or Keep on a keeper, lets it go; the
// Undo beside the keepers, or Ctrl+Z, brings back the latest where it stood.
test('Delete lets the selected keeper go, and Undo or Ctrl+Z brings it back', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  for (const slot of ['I15', 'I16', 'I17']) await keep(page, slot);
  await page.locator('#keepers li').nth(1).click();
  await page.getByLabel('Name', { exact: true }).fill('Middle');
  await page.getByRole('button', { name: 'Rename' }).click();
  const all = ['K1  www.orvanel.org ', 'K2  Middle          ', 'K3  www.orvanel.org '];
  assert.deepEqual(await keepers(page), all);
  const undo = page.locator('#keepers-undo');
  assert.equal(await undo.isVisible(), false, 'nothing to undo yet');

  /** @type {[string, (page: import('playwright-core').Page) => Promise<void>][]} */
  const ways = [
    ['Delete', (tab) => tab.getByRole('listbox', { name: 'Keepers' }).press('Delete')],
    ['Backspace', (tab) => tab.getByRole('listbox', { name: 'Keepers' }).press('Backspace')],
    ['Keep', (tab) => tab.getByRole('button', { name: 'Keep', exact: true }).click()],
  ];
  /** @type {[string, (page: import('playwright-core').Page) => Promise<void>][]} */
  const backs = [
    ['Undo', (tab) => tab.getByRole('region', { name: 'Keepers' }).getByRole('button', { name: 'Undo' }).click()],
    ['Ctrl+Z', (tab) => tab.keyboard.press('Control+z')],
  ];
  for (const [goes, letGo] of ways) {
    for (const [comes, bringBack] of backs) {
      await page.locator('#keepers li').nth(1).click();
      await letGo(page);
      assert.deepEqual(await keepers(page), [all[0], all[2].replace('K3', 'K2')], `${goes}, then ${comes}`);
      await page.locator('#keepers-status').getByText('Let go of Middle: Undo (Ctrl+Z) brings it back.', { exact: true }).waitFor();
      assert.equal(await undo.isVisible(), true);
      await bringBack(page);
      assert.deepEqual(await keepers(page), all, `${goes}, then ${comes}`);
      await page.locator('#keepers-status').getByText('Middle is back, as K2.', { exact: true }).waitFor();
      const selected = page.locator('#keepers li[aria-selected="true"]');
      assert.equal(`${await selected.locator('.slot').textContent()}  ${await selected.locator('.name').textContent()}`, all[1]);
      assert.equal(await undo.isVisible(), false);
    }
  }
  // Several let go come back the latest first; Ctrl+Z in a text field is the field's own.
  await page.locator('#keepers li').nth(0).click();
  await page.getByRole('listbox', { name: 'Keepers' }).press('Delete');
  await page.getByRole('listbox', { name: 'Keepers' }).press('Delete');
  assert.deepEqual(await keepers(page), ['K1  www.orvanel.org ']);
  await page.getByLabel('Seed', { exact: true }).press('Control+z');
  assert.equal((await keepers(page)).length, 1);
  await page.getByRole('listbox', { name: 'Keepers' }).press('Control+z');
  assert.deepEqual(await keepers(page), ['K1  Middle          ', 'K2  www.orvanel.org ']);
  await page.getByRole('listbox', { name: 'Keepers' }).press('Control+z');
  assert.deepEqual(await keepers(page), all);
  // Each came back as it was, name and all.
  const saved = await downloaded(page, 'Save keepers');
  const merged = path.join(folder, 'back.syx');
  fs.writeFileSync(merged, madeBy(folder, (file) => ['merge', file, `${bank}:I15`, `${bank}:I16`, `${bank}:I17`]));
  bankTool(['name', merged, 'I12', 'Middle']);
  assert.ok(saved.bytes.equals(fs.readFileSync(merged)));
  page.assertNoErrors();
  await page.context().close();
});

test('a name the JD-800 cannot show is refused, as the command line refuses it', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  await page.locator('#keepers li').nth(0).click();
  const refusals = [
    ['Seventeen chars!!', "a name has at most 16 characters, and 'Seventeen chars!!' has 17"],
    [
      'Crème',
      "the JD-800 shows no 'è' in a name: it takes the letters A-Z and a-z, the digits, the blank and " +
        '! " # $ % & \' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | }',
    ],
    ['Arrow~', "the JD-800 shows no '~' in a name"],
  ];
  for (const [name, words] of refusals) {
    await page.getByLabel('Name', { exact: true }).fill(name);
    await page.getByLabel('Name', { exact: true }).press('Enter');
    await page.getByRole('alert').getByText(words).waitFor();
    assert.deepEqual(await keepers(page), ['K1  www.orvanel.org ']);
  }
  await page.context().close();
});

test('the keepers bank holds 64 patches, I11 to I88', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  // Keep, arrow down, 64 times over.
  await page.evaluate(() => {
    const list = /** @type {HTMLElement} */ (document.getElementById('patches'));
    for (let i = 0; i < 64; ++i) {
      /** @type {HTMLElement} */ (document.getElementById('keep')).click();
      list.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true }));
    }
  });
  await generate(page, '22');
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  await page.getByText('The keepers bank is full: 64 patches, K1 to K64.').waitFor();
  assert.equal((await keepers(page)).length, 64);
  const saved = await downloaded(page, 'Save keepers');
  assert.ok(saved.bytes.equals(fs.readFileSync(bank)), 'the 64 in order are the bank itself');
  await page.context().close();
});

/** Another tab of the page in the same browser, ready. @param {import('playwright-core').Page} page */
async function anotherTab(page) {
  const tab = await page.context().newPage();
  await tab.goto(started.server.url);
  await tab.locator('html[data-ready="true"]').waitFor();
  return tab;
}

/** Keeps `slot` of the bank shown. @param {import('playwright-core').Page} page @param {string} slot */
async function keep(page, slot) {
  await choose(page, slot);
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
}

/** Lets the keeper at `index` go. @param {import('playwright-core').Page} page @param {number} index */
async function letGo(page, index) {
  await page.locator('#keepers li').nth(index).click();
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
}

// Two tabs, each with the keepers as they stood when it last looked: what
// the one changes and what the other changes both stay, and each tab shows
// the other's at once. `first` and `second` run in turn, after `before` in
// the first tab.
/**
 * @typedef {import('playwright-core').Page} Tab
 * @type {{name: string, before: (tab: Tab) => Promise<void>, first: (tab: Tab) => Promise<void>,
 *   second: (tab: Tab) => Promise<void>, kept: string[], names: string[]}[]}
 */
const twoTabCases = [
  {
    name: 'each keeps one',
    before: async () => {},
    first: (tab) => keep(tab, 'I23'),
    second: (tab) => keep(tab, 'I31'),
    kept: ['I23', 'I31'],
    names: ['www.orvanel.org ', 'www.orvanel.org '],
  },
  {
    name: 'one renames a keeper as the other keeps',
    before: (tab) => keep(tab, 'I23'),
    first: async (tab) => {
      await tab.locator('#keepers li').nth(0).click();
      await tab.getByLabel('Name', { exact: true }).fill('Glass Pad');
      await tab.getByRole('button', { name: 'Rename' }).click();
    },
    second: (tab) => keep(tab, 'I31'),
    kept: [],
    names: ['Glass Pad       ', 'www.orvanel.org '],
  },
  {
    name: 'one lets a keeper go as the other keeps',
    before: async (tab) => {
      await keep(tab, 'I23');
      await keep(tab, 'I24');
    },
    first: (tab) => letGo(tab, 0),
    second: (tab) => keep(tab, 'I31'),
    kept: ['I24', 'I31'],
    names: ['www.orvanel.org ', 'www.orvanel.org '],
  },
  {
    name: 'one moves a keeper as the other lets one go',
    before: async (tab) => {
      for (const slot of ['I23', 'I24', 'I25']) await keep(tab, slot);
    },
    first: async (tab) => {
      await tab.locator('#keepers li').nth(2).click();
      await tab.getByRole('button', { name: 'Move up' }).click();
    },
    second: (tab) => letGo(tab, 0),
    kept: ['I25', 'I24'],
    names: ['www.orvanel.org ', 'www.orvanel.org '],
  },
];

test('keepers changed in two tabs at once are all kept, and each tab shows the other\'s', async () => {
  for (const each of twoTabCases) {
    const first = await openPage(started.browser, started.server.url);
    await generate(first, '21');
    await each.before(first);
    const second = await anotherTab(first);
    await generate(second, '21');
    await each.first(first);
    await each.second(second);
    const expected = each.names.map((name, index) => `K${index + 1}  ${name}`);
    for (const tab of [first, second]) {
      await tab.waitForFunction((n) => document.querySelectorAll('#keepers li').length === n, expected.length);
      assert.deepEqual(await keepers(tab), expected, `${each.name}: as a tab shows them`);
    }
    await first.close();
    await second.close();

    const reopened = await anotherTab(first);
    assert.deepEqual(await keepers(reopened), expected, `${each.name}: reopened`);
    if (each.kept.length > 0) {
      const saved = await downloaded(reopened, 'Save keepers');
      const merged = madeBy(folder, (file) => ['merge', file, ...each.kept.map((slot) => `${bank}:${slot}`)]);
      assert.ok(saved.bytes.equals(merged), `${each.name}: ${each.kept.join(', ')}`);
    }
    await reopened.context().close();
  }
});

// The browser's storage, full to the last byte, or turned off as a browser
// that blocks sites' data has it: set up before the page loads, or after.
/**
 * @typedef {import('playwright-core').Page} Page
 * @type {{name: string, before?: (page: Page) => Promise<void>, after: (page: Page) => Promise<void>}[]}
 */
const unsavedCases = [
  {
    name: 'full',
    after: async (page) => {
      await page.evaluate(() => {
        let filled = 0;
        for (let size = 1 << 20; size >= 1; size = Math.floor(size / 2)) {
          for (;;) {
            try {
              localStorage.setItem(`filler-${filled}`, 'x'.repeat(size));
              filled += 1;
            } catch {
              break;
            }
          }
        }
      });
    },
  },
  {
    name: 'turned off',
    before: (page) =>
      page.addInitScript(() => {
        Object.defineProperty(window, 'localStorage', {
          get() {
            throw new DOMException(
              "Failed to read the 'localStorage' property from 'Window': Access is denied for this document.",
              'SecurityError',
            );
          },
        });
      }),
    after: async () => {},
  },
];

test('a keeper the browser would not save is said so on the page, and Save keepers still writes it', async () => {
  for (const each of unsavedCases) {
    const page = await openPage(started.browser, started.server.url, { before: each.before });
    await each.after(page);
    await generate(page, '21');
    await keep(page, 'I23');
    const note = page.locator('#keepers-note');
    await note
      .getByText(
        '1 patch, K1 to K1. This browser could not save them (its storage is full or turned off): they last ' +
          'until the page is closed, and Save keepers writes them to a file.',
        { exact: true },
      )
      .waitFor();
    const saved = await downloaded(page, 'Save keepers');
    assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['merge', file, `${bank}:I23`])), each.name);

    // As the note said: gone with the page; and said before the next is kept.
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    assert.deepEqual(await keepers(page), [], each.name);
    assert.equal(
      await note.textContent(),
      'Press Keep to gather patches here. This browser cannot save them (its storage is full or turned off): they ' +
        'last until the page is closed, and Save keepers writes them to a file.',
      each.name,
    );
    page.assertNoErrors();
    await page.context().close();
  }
});

test('more keepers than a bank holds are listed 64 at a time, and none is let go unasked', async () => {
  // 4,000 kept by an earlier page: bank 21's 64 patches, over and over.
  const bankBytes = fs.readFileSync(bank);
  const images = written(bankBytes, BankAddress, BankSize);
  const planted = Array.from({ length: 4000 }, (_, i) => ({
    image: Buffer.from(images.subarray((i % 64) * PatchSize, ((i % 64) + 1) * PatchSize)).toString('base64'),
    origin: '',
  }));
  const page = await openPage(started.browser, started.server.url);
  await page.evaluate((value) => localStorage.setItem('orvanel.keepers', value), JSON.stringify(planted));
  await page.reload();
  await page.locator('html[data-ready="true"]').waitFor();

  assert.equal((await keepers(page)).length, 64);
  await page
    .locator('#keepers-note')
    .getByText(
      '4000 patches, kept in this browser. A bank holds 64: K1 to K64 are listed, and the 3936 patches after ' +
        'them come into the list as you let some go.',
      { exact: true },
    )
    .waitFor();
  const saved = await downloaded(page, 'Save keepers');
  assert.ok(saved.bytes.equals(bankBytes), 'the 64 listed are bank 21');
  await page
    .getByText('Saved orvanel-keepers.syx: 64 patches, for I11 to I88. The 3936 patches beyond K64 stay in this browser.', { exact: true })
    .waitFor();

  // The first let go, the 65th comes in last: bank 21 from I12 on, then its I11.
  await letGo(page, 0);
  await page.locator('#keepers-note').getByText(/^3999 patches, kept in this browser\. .* and the 3935 patches after them/).waitFor();
  await page.reload();
  await page.locator('html[data-ready="true"]').waitFor();
  assert.equal((await keepers(page)).length, 64);
  const after = await downloaded(page, 'Save keepers');
  const rotated = madeBy(folder, (file) => [
    'merge',
    file,
    ...Array.from({ length: 63 }, (_, i) => `${bank}:I${Math.floor((i + 1) / 8) + 1}${((i + 1) % 8) + 1}`),
    `${bank}:I11`,
  ]);
  assert.ok(after.bytes.equals(rotated));
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('orvanel.keepers') ?? '[]')).length, 3999);
  page.assertNoErrors();
  await page.context().close();
});
