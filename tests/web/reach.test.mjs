// Reach: every control can be reached by keyboard and has a name, and the
// page fits a 1280 x 800 window and a narrow one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { generate, LockLabels, openPage } from './support/page.mjs';

const started = serveAndLaunch();

const Midi = {
  outputs: [
    { id: 'out-a', name: 'Thru Box' },
    { id: 'out-b', name: 'UM-ONE' },
  ],
  inputs: [{ id: 'in-a', name: 'UM-ONE' }],
};

/**
 * A page with every control shown: a bank after another, three keepers with
 * the middle one selected and one let go, a comparison, MIDI with two
 * outputs.
 * @param {{width: number, height: number}} viewport
 */
async function busyPage(viewport) {
  const page = await openPage(started.browser, started.server.url, { midi: Midi, viewport });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await generate(page, '4');
  await generate(page, '5');
  for (const slot of ['I11', 'I12', 'I13', 'I14']) {
    await page.getByRole('option', { name: new RegExp(`^${slot}`) }).click();
    await page.getByRole('button', { name: 'Keep', exact: true }).click();
  }
  await page.getByRole('button', { name: 'Keep', exact: true }).click();
  await page.getByRole('button', { name: 'Compare' }).click();
  await page.locator('#keepers li').nth(1).click();
  return page;
}

// Each control by its role and the name it is found by.
const controls = [
  ['textbox', 'Seed'],
  ['button', 'Generate'],
  ['button', 'Open file'],
  ['button', 'Save bank'],
  ['button', 'Connect MIDI'],
  ['combobox', 'MIDI output'],
  ['combobox', 'MIDI input'],
  ['spinbutton', 'Unit number'],
  ['button', 'Back'],
  ['listbox', 'Bank'],
  ['checkbox', 'Play on select'],
  ['button', 'Send bank'],
  ['button', 'Back up'],
  ['button', 'Undo'],
  ['button', 'Undo letting go'],
  ['listbox', 'Keepers'],
  ['button', 'Move up'],
  ['button', 'Move down'],
  ['textbox', 'Name'],
  ['button', 'Rename'],
  ['button', 'Save keepers'],
  ['button', 'Audition'],
  ['button', 'Keep'],
  ['button', 'Compare'],
  ['checkbox', 'Only what differs'],
  ['spinbutton', 'Amount'],
  ['button', 'Variations'],
  ...Object.values(LockLabels).map((lock) => ['checkbox', lock]),
  ['textbox', 'Values held'],
  ['combobox', 'Add a value held'],
  ['button', 'Add'],
];

test('Tab reaches every control, each with its name', async () => {
  const page = await busyPage({ width: 1280, height: 800 });
  for (const [role, name] of controls) {
    const control = page.getByRole(/** @type {any} */ (role), { name, exact: true });
    assert.equal(await control.count(), 1, `one ${role} is named ${name}`);
    await control.evaluate((element) => element.setAttribute('data-wanted', ''));
  }
  // Tab from the top until focus comes round again.
  await page.locator('body').focus();
  for (let i = 0; i < 150; ++i) {
    await page.keyboard.press('Tab');
    const again = await page.evaluate(() => {
      const focused = document.activeElement;
      if (focused === null || focused === document.body) return false;
      if (focused.hasAttribute('data-reached')) return true;
      focused.setAttribute('data-reached', '');
      return false;
    });
    if (again) break;
  }
  const missed = await page
    .locator('[data-wanted]:not([data-reached])')
    .evaluateAll((all) => all.map((element) => element.id || element.getAttribute('value')));
  assert.deepEqual(missed, [], 'every control is reached');
  await page.context().close();
});

for (const viewport of [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
]) {
  test(`every control fits a window of ${viewport.width} x ${viewport.height}`, async () => {
    const page = await busyPage(viewport);
    assert.ok(
      await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
      'the page does not scroll sideways',
    );
    for (const [role, name] of controls) {
      const box = await page.getByRole(/** @type {any} */ (role), { name, exact: true }).boundingBox();
      assert.ok(box !== null, `${name} is shown`);
      assert.ok(box.x >= 0 && box.x + box.width <= viewport.width, `${name} lies within the window's width`);
    }
    await page.context().close();
  });
}
