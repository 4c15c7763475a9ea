// Takes the pictures of the page for the README and docs/using.md, in headless Chromium: a bank,
// three keepers and a variation beside its source, sent to a JD-800; the
// question before the send; and the third round of a climb, its picks marked.
// MIDI is the tests' stand-in, with the virtual JD-800 behind it holding
// patches of an owner's.
//   node tools/web_screenshots.mjs [OUT_FOLDER]   (default docs/; after
//   ./make.sh web and cmake --build build/web --target virtual_jd800_web)
import path from 'node:path';
import { launch, Root, serve } from '../tests/web/support/browser.mjs';
import { BankAddress, BankSize, PatchSize } from '../tests/web/support/jd800_memory.mjs';
import { generate, openPage } from '../tests/web/support/page.mjs';

const out = process.argv[2] ?? path.join(Root, 'docs');
const names = ['Brass Stab', 'Soft Pad 2', 'Glass Bells', 'Solo Lead', 'Warm Strings', 'Fat Bass', 'Choir Aah', 'Digi EP'];
const held = new Uint8Array(BankSize);
for (let slot = 0; slot < 64; ++slot) {
  const name = `${names[slot % names.length]}${slot < names.length ? '' : ` ${Math.floor(slot / names.length) + 1}`}`;
  for (let i = 0; i < 16; ++i) held[slot * PatchSize + i] = (name.padEnd(16, ' ')).charCodeAt(i);
}
const midi = {
  outputs: [{ id: 'out', name: 'UM-ONE' }],
  inputs: [{ id: 'in', name: 'UM-ONE' }],
  jd800: { held: [{ address: BankAddress, bytes: [...held] }] },
  clock: /** @type {'virtual'} */ ('virtual'),
};

const server = await serve();
const browser = await launch();
try {
  for (const [name, viewport] of /** @type {const} */ ([
    ['page.png', { width: 1280, height: 800 }],
    ['page-narrow.png', { width: 420, height: 900 }],
  ])) {
    const page = await openPage(browser, server.url, { midi, viewport });
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await generate(page, '3912847113052');
    for (const [slot, title] of [
      ['I23', 'Glass Pad'],
      ['I35', 'Warm Brass'],
      ['I61', ''],
    ]) {
      await page.getByRole('option', { name: new RegExp(`^${slot}`) }).click();
      await page.getByRole('button', { name: 'Keep', exact: true }).click();
      if (title === '') continue;
      await page.locator('#keepers li').last().click();
      await page.getByLabel('Name', { exact: true }).fill(title);
      await page.getByRole('button', { name: 'Rename' }).click();
    }
    await page.getByRole('option', { name: /^I23/ }).click();
    await page.getByLabel('Seed', { exact: true }).fill('99');
    await page.getByLabel('TVF', { exact: true }).check();
    await page.getByRole('button', { name: 'Variations' }).click();
    await page.getByRole('option', { name: /^I14/ }).click();
    await page.getByRole('button', { name: 'Audition' }).click();
    await page.getByText('sent 2 messages').waitFor();
    await page.getByRole('button', { name: 'Send bank' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Send', exact: true }).waitFor();
    if (name === 'page.png') await page.screenshot({ path: path.join(out, 'page-send.png') });
    await dialog.getByRole('button', { name: 'Send', exact: true }).click();
    await dialog.getByText('the JD-800 holds all that was sent: 64 patches').waitFor();
    await dialog.getByRole('button', { name: 'Close' }).click();
    await page.evaluate(() => {
      window.scrollTo(0, 0);
      /** @type {HTMLElement} */ (document.getElementById('patches')).scrollTop = 0;
    });
    await page.mouse.move(0, 0);
    await page.screenshot({ path: path.join(out, name) });
    await page.context().close();
  }

  // A climb from I23, by keys alone once Climb is pressed: two rounds picked
  // and climbed on, the third with two picks, a candidate playing.
  const page = await openPage(browser, server.url, { midi, viewport: { width: 1280, height: 960 } });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await generate(page, '3912847113052');
  for (const slot of ['I35', 'I61']) {
    await page.getByRole('option', { name: new RegExp(`^${slot}`) }).click();
    await page.keyboard.press('k');
  }
  await page.locator('#keepers li').first().click();
  await page.getByRole('button', { name: 'Name from sound' }).click();
  await page.getByRole('listbox', { name: 'Bank' }).getByRole('option', { name: /^I23/ }).click();
  await page.getByLabel('Seed', { exact: true }).fill('41');
  await page.getByRole('button', { name: 'Climb', exact: true }).click();
  for (const [round, keys] of [
    [2, ['ArrowDown', 'ArrowDown', 'ArrowDown', '1', 'PageDown', '2', 'End', '3', 'Space']],
    [3, ['ArrowDown', '2', 'PageDown', 'ArrowDown', 'ArrowDown', '1', 'Space']],
    [3, ['ArrowDown', 'ArrowDown', '1', 'ArrowDown', 'ArrowDown', '2', 'ArrowUp']],
  ]) {
    // Each round of the picture from a seed of its own, as a seed typed is used once.
    if (keys.includes('Space')) {
      await page.getByLabel('Seed', { exact: true }).fill(String(41 + Number(round) - 1));
      await page.getByRole('listbox', { name: 'Bank' }).focus();
    }
    for (const key of keys) await page.keyboard.press(String(key));
    await page.locator('#bank-title').getByText(`climb round ${round} `).waitFor();
  }
  await page.getByText('sent 2 messages').waitFor();
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(out, 'page-climb.png') });
  await page.context().close();
} finally {
  await browser.close();
  await server.close();
}
