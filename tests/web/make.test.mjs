// Make: the Seed field, Generate, the patch list and Save bank, beside
// orvanel-bank generate.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';
import { PagePath, serveAndLaunch } from './support/browser.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, listed, openPage } from './support/page.mjs';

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
