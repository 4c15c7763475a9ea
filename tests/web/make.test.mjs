// Make: the Seed field, Generate, the patch list and Save bank, beside
// orvanel-bank generate; Back and Forward through the banks of the visit.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';
import { PagePath, serveAndLaunch } from './support/browser.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, listed, openFile, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

describe('Save bank', () => {
  // The ends of the seed's range, the README's seed, and one past 2^63.
  const seeds = ['0', '1', '99', '3912847113052', '9223372036854775808', '18446744073709551615'];

  test('saves the bytes of orvanel-bank generate --seed N', async () => {
    const page = await openPage(started.browser, started.server.url);
    for (const seed of seeds) {
      await generate(page, seed);
      const saved = await downloaded(page, 'Save bank');
      assert.equal(saved.name, `orvanel-${seed}.syx`);
      assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['generate', file, '--seed', seed])), `seed ${seed}`);
    }
    page.assertNoErrors();
    await page.context().close();
  });

  test('an empty Seed field takes a seed from the clock and shows it', async () => {
    const page = await openPage(started.browser, started.server.url);
    await generate(page, '');
    const title = await page.locator('#bank-title').textContent();
    const seed = /^seed (\d+)$/.exec(title ?? '')?.[1];
    assert.ok(seed !== undefined, `the bank's title names its seed: ${title}`);
    const saved = await downloaded(page, 'Save bank');
    assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['generate', file, '--seed', seed])));
    await page.context().close();
  });
});

test('the list shows the 64 patches by slot and name', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  const rows = await listed(page);
  assert.equal(rows.length, 64);
  assert.equal(rows[0], 'I11  www.orvanel.org ');
  assert.equal(rows[8], 'I21  www.orvanel.org ');
  assert.equal(rows[63], 'I88  www.orvanel.org ');
  await page.context().close();
});

test('a seed that is no whole number from 0 to 2^64 - 1 is refused, and the bank stays', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '42');
  for (const seed of ['18446744073709551616', '-1', '1.5', '12 3', 'seed']) {
    await page.getByLabel('Seed', { exact: true }).fill(seed);
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.getByText('The seed is a whole number from 0 to 18446744073709551615.').waitFor();
    assert.equal(await page.locator('#bank-title').textContent(), 'seed 42', seed);
  }
  await page.context().close();
});

test('the page works opened from disk', async () => {
  const page = await openPage(started.browser, pathToFileURL(PagePath).href);
  await generate(page, '7');
  assert.equal((await listed(page)).length, 64);
  const saved = await downloaded(page, 'Save bank');
  assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['generate', file, '--seed', '7'])));
  page.assertNoErrors();
  await page.context().close();
});

// A seed typed makes its bank once: the field is cleared, and Generate draws
// a new seed from then on.
test('a seed typed is used once, and the next Generate is a new bank', async () => {
  const page = await openPage(started.browser, started.server.url);
  const seed = page.getByLabel('Seed', { exact: true });
  await seed.fill('42');
  await page.getByText('Type one to make its bank again: used once, then new ones.').waitFor();
  await page.getByRole('button', { name: 'Generate' }).click();
  await page.locator('#bank-title').getByText('seed 42', { exact: true }).waitFor();
  assert.equal(await seed.inputValue(), '');
  assert.equal(await page.getByText('Type one to make its bank again').isVisible(), false);
  const seen = new Set(['42']);
  for (let i = 0; i < 3; ++i) {
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.waitForFunction((before) => !before.includes(document.getElementById('bank-title')?.textContent?.slice(5) ?? ''), [...seen]);
    seen.add(((await page.locator('#bank-title').textContent()) ?? '').slice(5));
  }
  assert.equal(seen.size, 4, 'four banks, four seeds');
  await page.context().close();
});

const title = (/** @type {import('playwright-core').Page} */ page) => page.locator('#bank-title').textContent();
const selected = (/** @type {import('playwright-core').Page} */ page) =>
  page.locator('#patches li[aria-selected="true"] .slot').textContent();

// Made, bred and opened, each with its patch selected; back, forward, through
// a reload; a bank made after going back is the last.
test('Back and Forward go through the banks of the visit, and the bank outlives a reload', async () => {
  const page = await openPage(started.browser, started.server.url);
  const back = page.getByRole('button', { name: 'Back', exact: true });
  const forward = page.getByRole('button', { name: 'Forward', exact: true });
  assert.equal(await back.isDisabled(), true);
  await generate(page, '5');
  await page.getByRole('option', { name: /^I34/ }).click();
  await page.getByLabel('Seed', { exact: true }).fill('99');
  await page.getByRole('button', { name: 'Variations' }).click();
  await page.locator('#bank-title').getByText(/seed 99$/).waitFor();
  await openFile(page, { name: 'seven.syx', buffer: madeBy(folder, (file) => ['generate', file, '--seed', '7']) });
  await page.getByRole('option', { name: /^I88/ }).click();
  const banks = ['seed 5', 'variations of I34 of seed 5: amount 10, seed 99', 'seven.syx'];
  assert.equal(await forward.isDisabled(), true);

  await back.click();
  assert.equal(await title(page), banks[1]);
  assert.equal(await selected(page), 'I12');
  await back.click();
  assert.equal(await title(page), banks[0]);
  assert.equal(await selected(page), 'I34');
  assert.equal(await back.isDisabled(), true);
  // The bank is the one made, byte for byte.
  const saved = await downloaded(page, 'Save bank');
  assert.ok(saved.bytes.equals(madeBy(folder, (file) => ['generate', file, '--seed', '5'])));
  await forward.click();
  await forward.click();
  assert.equal(await title(page), banks[2]);
  assert.equal(await selected(page), 'I88');
  assert.equal(await page.locator('#report-summary').textContent(), '64 patches, I11-I88, for unit 17: ready to send');

  // A reload keeps the bank shown, its patch, and the way back.
  await back.click();
  await page.reload();
  await page.locator('html[data-ready="true"]').waitFor();
  assert.equal(await title(page), banks[1]);
  assert.equal(await selected(page), 'I12');
  assert.equal((await listed(page)).length, 64);
  await forward.click();
  assert.equal(await title(page), banks[2]);
  await back.click();
  await back.click();
  assert.equal(await title(page), banks[0]);

  // A bank made here is the last: those after it go, as a browser's history goes.
  await generate(page, '8');
  assert.equal(await forward.isDisabled(), true);
  await back.click();
  assert.equal(await title(page), banks[0]);
  await forward.click();
  assert.equal(await title(page), 'seed 8');
  page.assertNoErrors();
  await page.context().close();
});

test('a new tab starts with no bank: the banks are this visit\'s', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '5');
  const other = await page.context().newPage();
  await other.goto(started.server.url);
  await other.locator('html[data-ready="true"]').waitFor();
  assert.equal(await other.locator('#bank-title').textContent(), 'No bank yet');
  await page.context().close();
});

