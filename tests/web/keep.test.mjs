// Keep: the star and Keep gather keepers, kept in the browser between
// visits, reordered by dragging or by keyboard, renamed as the JD-800 shows
// names, and saved as the file orvanel-bank merge writes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, listed, openPage } from './support/page.mjs';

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

  // As merge writes the same three.
  const saved = await downloaded(page, 'Save keepers');
  assert.equal(saved.name, 'orvanel-keepers.syx');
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
  const expected = ['I11  www.orvanel.org ', 'I12  Glass Pad       ', 'I13  www.orvanel.org '];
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
    assert.deepEqual(await keepers(page), ['I11  www.orvanel.org ']);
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
  await page.getByText('The keepers bank is full: 64 patches, I11 to I88.').waitFor();
  assert.equal((await keepers(page)).length, 64);
  const saved = await downloaded(page, 'Save keepers');
  assert.ok(saved.bytes.equals(fs.readFileSync(bank)), 'the 64 in order are the bank itself');
  await page.context().close();
});
