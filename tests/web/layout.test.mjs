// Lists that stay in view: with 64 keepers (and with 3), a damaged bank open
// and its report of 96 faults (under Details, closed and open), the Backups
// list shown with 10 backups, at 390, 1280,
// 1366 and 1920 pixels wide. The bank's list shows at least 8 whole rows at
// 1280 x 800 and 1366 x 768, and at every width nothing lies over anything
// else, nothing runs out of its panel or the window, and a click on a star
// reaches the star. Found from the elements' boxes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { BankAddress, BankSize, PatchSize, written } from './support/jd800_memory.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { openFile, openPage, plantBackups } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = madeBy(folder, (file) => ['generate', file, '--seed', '21']);
// Every message's checksum wrong: 96 faults, each a line.
const damaged = Buffer.from(bank);
for (let k = 0; k < 96; ++k) damaged[k * 266 + 264] ^= 1;
const images = written(bank, BankAddress, BankSize);
const keepers = Array.from({ length: 64 }, (_, i) => ({
  image: Buffer.from(images.subarray(i * PatchSize, (i + 1) * PatchSize)).toString('base64'),
  origin: '',
  id: `k${i}`,
  from: `I${Math.floor(i / 8) + 1}${(i % 8) + 1} of seed 21`,
}));

// Backups as the page keeps them, in the browser's storage: 10 of the bank.
const backups = Array.from({ length: 10 }, (_, i) => ({ taken: Date.UTC(2026, 11, 13, 15, i), before: `bank-${i}.syx`, bytes: [...bank] }));

const windows = [
  { width: 390, height: 844, rows: 8 },
  { width: 1280, height: 800, rows: 8 },
  { width: 1366, height: 768, rows: 8 },
  { width: 1920, height: 1080, rows: 8 },
];

/**
 * What the page's boxes show: the bank's rows wholly in view (in the list,
 * its column and the window), boxes that lie over a sibling, boxes that run
 * out of their container or the window, text that runs out of its box, and
 * stars that another element covers.
 * @param {import('playwright-core').Page} page
 */
function boxes(page) {
  return page.evaluate(() => {
    /** @param {Element} element */
    const name = (element) =>
      `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}${
        element.classList.length > 0 ? `.${[...element.classList].join('.')}` : ''
      } "${(element.textContent ?? '').trim().slice(0, 30)}"`;
    /** @param {Element} element */
    const shown = (element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    };
    // What of `element` can be seen: its box, cut by every box around it that scrolls or clips.
    /** @param {Element} element */
    const seen = (element) => {
      const box = element.getBoundingClientRect();
      let { left, top, right, bottom } = box;
      for (let up = element.parentElement; up !== null; up = up.parentElement) {
        const style = getComputedStyle(up);
        if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
        const clip = up.getBoundingClientRect();
        left = Math.max(left, clip.left);
        top = Math.max(top, clip.top);
        right = Math.min(right, clip.right);
        bottom = Math.min(bottom, clip.bottom);
      }
      left = Math.max(left, 0);
      top = Math.max(top, 0);
      right = Math.min(right, window.innerWidth);
      bottom = Math.min(bottom, window.innerHeight);
      return { left, top, right, bottom, whole: right - left >= box.width - 0.5 && bottom - top >= box.height - 0.5 };
    };
    /** @param {DOMRect} a @param {DOMRect} b */
    const overlap = (a, b) =>
      Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
      Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));

    const rows = [...document.querySelectorAll('#patches li')].filter((row) => seen(row).whole).length;

    // Siblings side by side, and each within what holds it.
    const groups = [
      '.bar', '.make', '.midi', 'main', '.lists', '.work', '.panel', '.panel-head', '.history',
      '.keeper-head-tools', '.list-foot', '.report', '.look-head', '.look-head .actions', '.keeper-chosen',
      '.rename', '.keeper-tools', '.compare-bar', '.breed-head', '.breed-body', '.breed-main', '.amount',
      '.lock-group', 'fieldset', '.held', '.held-add', '.climb-head', '.climb-tools', '.send-tools', '.send-keepers', '.send-words', '.backups-head', '.backup', '.backup-tools',
    ];
    const overlaps = [];
    const spills = [];
    for (const parent of document.querySelectorAll(groups.join(', '))) {
      if (!shown(parent)) continue;
      const children = [...parent.children].filter((child) => shown(child) && getComputedStyle(child).position !== 'absolute');
      const style = getComputedStyle(parent);
      const clips = style.overflowX !== 'visible' || style.overflowY !== 'visible';
      const outer = parent.getBoundingClientRect();
      for (const [i, child] of children.entries()) {
        const box = child.getBoundingClientRect();
        for (const other of children.slice(i + 1)) {
          if (overlap(box, other.getBoundingClientRect()) > 1) overlaps.push(`${name(child)} over ${name(other)}`);
        }
        const out = box.left < outer.left - 0.5 || box.right > outer.right + 0.5 ||
          (!clips && (box.top < outer.top - 0.5 || box.bottom > outer.bottom + 0.5));
        if (out) spills.push(`${name(child)} out of ${name(parent)}`);
        if (box.right > window.innerWidth + 0.5) spills.push(`${name(child)} out of the window`);
      }
    }
    // Text wider than its box; what only a screen reader reads has none.
    for (const text of document.querySelectorAll('p, h1, h2, label, summary, legend, .status, .problem')) {
      if (text.classList.contains('visually-hidden')) continue;
      if (shown(text) && getComputedStyle(text).display !== 'inline' && text.scrollWidth > text.clientWidth + 1) {
        spills.push(`the text of ${name(text)} runs out of it`);
      }
    }
    // A click on a star in view reaches the star.
    const covered = [...document.querySelectorAll('#patches li .mark')]
      .filter((mark) => seen(mark).whole)
      .filter((mark) => {
        const box = mark.getBoundingClientRect();
        return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) !== mark;
      })
      .map(name);
    return { rows, overlaps, spills, covered, sideways: document.documentElement.scrollWidth > window.innerWidth };
  });
}

for (const { width, height, rows } of windows) {
  for (const kept of [64, 3]) {
    test(`${width} x ${height}, ${kept} keepers: the bank's list shows ${rows} rows or more, and nothing lies over anything`, async (t) => {
      const page = await openPage(started.browser, started.server.url, { viewport: { width, height } });
      await page.evaluate((planted) => localStorage.setItem('orvanel.keepers', planted), JSON.stringify(keepers.slice(0, kept)));
      await plantBackups(page, backups);
      await page.reload();
      await page.locator('html[data-ready="true"]').waitFor();
      await openFile(page, { name: 'damaged.syx', buffer: damaged });
      await page.getByText('96 faults: not safe to send', { exact: true }).waitFor();
      const backupsPanel = page.getByRole('region', { name: 'Backups' });
      await backupsPanel.getByRole('button', { name: 'Show' }).click();
      assert.equal(await backupsPanel.getByRole('listitem').count(), 10);
      // A keeper selected, its tools shown; the bank's list where the user looks.
      await page.locator('#keepers li').nth(kept - 1).click();
      await page.locator('#patches').evaluate((list) => list.scrollIntoView({ block: 'nearest' }));
      for (const details of ['closed', 'open']) {
        if (details === 'open') await page.getByRole('region', { name: 'Bank' }).getByText('Details', { exact: true }).click();
        assert.equal(await page.locator('#report-faults li').count(), 96);
        await page.locator('#patches').evaluate((list) => list.scrollIntoView({ block: 'nearest' }));
        const shown = await boxes(page);
        t.diagnostic(`${width} x ${height}, ${kept} keepers, Details ${details}: ${shown.rows} rows of the bank's list in view`);
        assert.ok(shown.rows >= rows, `${shown.rows} rows in view, Details ${details}`);
        assert.deepEqual(shown.overlaps, [], `Details ${details}`);
        assert.deepEqual(shown.spills, [], `Details ${details}`);
        assert.deepEqual(shown.covered, [], `Details ${details}`);
        assert.equal(shown.sideways, false, 'the page does not scroll sideways');
        if (process.env.ORVANEL_LAYOUT_SHOTS) {
          fs.mkdirSync(process.env.ORVANEL_LAYOUT_SHOTS, { recursive: true });
          await page.screenshot({ path: path.join(process.env.ORVANEL_LAYOUT_SHOTS, `${width}x${height}-${kept}-${details}.png`) });
        }
      }
      // A click on the star of the 8th row reaches it: the page says why it keeps nothing of this file.
      await page.locator('#patches li').nth(7).locator('.mark').click();
      await page.getByText(/nothing from it goes to the JD-800/).waitFor();
      page.assertNoErrors();
      await page.context().close();
    });
  }
}
