// Look: the selected patch's parameters as orvanel-bank show prints them,
// the tones side by side; Compare puts two patches side by side and marks
// each value that differs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { generate, LockLabels, openPage } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

/**
 * show's text as rows: [group, parameter, value] or [group, parameter, A, B,
 * C, D], the group carried down, by the name of its section on the panel as
 * the page shows it ("midi-tx" as "MIDI Tx"). Its columns are where the line
 * of tone letters puts them.
 * @param {string} text
 */
function shownRows(text) {
  const lines = text.split('\n').slice(1).filter((line) => line !== '');
  const letters = lines.findIndex((line) => /^\s+A\s+B\s+C\s+D$/.test(line));
  assert.ok(letters > 0, 'show prints the tone letters over their columns');
  const column = lines[letters].indexOf('A');
  const width = lines[letters].indexOf('B') - column;
  let group = '';
  return lines
    .map((line, index) => {
      if (index === letters) return [];
      const starts = line[2] !== ' ';
      if (starts) group = line.slice(2).split(' ')[0];
      const name = line.slice(starts ? 2 + group.length : 2, column).trim();
      const values =
        index > letters
          ? [0, 1, 2, 3].map((t) => line.slice(column + t * width, t === 3 ? undefined : column + (t + 1) * width).trim())
          : [line.slice(column).trim()];
      return [LockLabels[/** @type {keyof typeof LockLabels} */ (group)] ?? group, name, ...values];
    })
    .filter((row) => row.length > 0);
}

/** The page's table as the same rows. @param {import('playwright-core').Page} page */
function tableRows(page) {
  return page.locator('#parameters tbody tr:not(.tones-head)').evaluateAll((rows) => {
    let group = '';
    return rows.flatMap((row) => {
      const cells = [...row.children];
      if (row.classList.contains('group-row')) {
        group = cells[0].textContent ?? '';
        return [];
      }
      const name = cells[0].firstChild?.textContent ?? '';
      return [[group, name, ...cells.slice(1).map((cell) => cell.textContent ?? '')]];
    });
  });
}

const bank = path.join(folder, 'bank.syx');
fs.writeFileSync(bank, madeBy(folder, (file) => ['generate', file, '--seed', '12']));

/** @param {string} patch */
const show = (patch) => bankTool(['show', bank, patch]).stdout;

test('the selected patch is shown as orvanel-bank show prints it', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '12');
  for (const patch of ['I11', 'I37', 'I88']) {
    await page.getByRole('option', { name: new RegExp(`^${patch}`) }).click();
    const expected = shownRows(show(patch));
    assert.deepEqual(await tableRows(page), expected, patch);
    assert.equal(await page.locator('#look-title').textContent(), show(patch).split('\n')[0].trimEnd());
  }
  page.assertNoErrors();
  await page.context().close();
});

test('Compare puts two patches side by side and marks exactly what differs', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '12');
  await page.getByRole('option', { name: /^I23/ }).click();
  await page.getByRole('button', { name: 'Compare' }).click();
  assert.equal(await page.getByRole('button', { name: 'Compare' }).getAttribute('aria-pressed'), 'true');
  await page.getByRole('option', { name: /^I24/ }).click();

  const left = shownRows(show('I24'));
  const right = shownRows(show('I23'));
  const shown = await tableRows(page);
  assert.deepEqual(
    shown.map((row) => row.slice(0, 2)),
    left.map((row) => row.slice(0, 2)),
  );
  let differing = 0;
  let values = 0;
  const marked = await page.locator('#parameters tbody tr:not(.tones-head):not(.group-row)').evaluateAll((rows) =>
    rows.map((row) => [...row.querySelectorAll('td')].map((cell) => cell.classList.contains('differs'))),
  );
  left.forEach((row, index) => {
    const mine = row.slice(2);
    const theirs = right[index].slice(2);
    assert.deepEqual(shown[index].slice(2), [...mine, ...theirs], `${row[1]}: both patches' values`);
    const differs = mine.map((value, t) => value !== theirs[t]);
    assert.deepEqual(marked[index], [...differs, ...differs], `${row[1]}: marked where they differ`);
    differing += differs.filter(Boolean).length;
    values += mine.length;
  });
  assert.ok(differing > 0);
  await page.getByText(`${differing} of ${values} values differ.`).waitFor();

  // Only what differs, then Compare again ends it.
  await page.getByLabel('Only what differs').check();
  assert.equal(
    await page
      .locator('#parameters tbody tr:not(.tones-head):not(.group-row)')
      .evaluateAll((rows) => rows.filter((row) => row.checkVisibility()).length),
    marked.filter((row) => row.some(Boolean)).length,
  );
  await page.getByRole('button', { name: 'Compare' }).click();
  assert.deepEqual(await tableRows(page), left);
  await page.context().close();
});
