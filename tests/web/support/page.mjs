// The page as a user meets it: controls found by the names they show.
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { Root } from './browser.mjs';
import { installMidiStandIn } from './midi_stand_in.mjs';

// The virtual JD-800 in WebAssembly, for the stand-in to put behind its ports.
const Jd800Script = path.join(Root, 'build/web/virtual_jd800_web.js');

/**
 * @typedef {import('playwright-core').Browser} Browser
 * @typedef {import('playwright-core').Page} Page
 * @typedef {import('./midi_stand_in.mjs').StandInConfig} StandInConfig
 * @typedef {import('./midi_stand_in.mjs').SentMessage} SentMessage
 */

/**
 * The page in a context of its own, at 1280 x 800 unless told otherwise,
 * ready to use; with `midi`, the stand-in in place of Web MIDI. Closing the
 * page's context ends it.
 * @param {Browser} browser
 * @param {string} url
 * @param {{midi?: StandInConfig, before?: (page: Page) => Promise<void>, permissions?: string[],
 *   viewport?: {width: number, height: number}}} [options]
 */
export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport ?? { width: 1280, height: 800 },
    acceptDownloads: true,
    permissions: options.permissions ?? [],
  });
  const page = await context.newPage();
  /** @type {Error[]} */
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  if (options.midi?.jd800) {
    // Init scripts run in a scope of their own: the module's factory is made global.
    const script = fs.readFileSync(Jd800Script, 'utf8');
    await page.addInitScript({ content: `${script}\nwindow.VirtualJd800Module = VirtualJd800Module;` });
  }
  if (options.midi) await page.addInitScript(installMidiStandIn, options.midi);
  if (options.before) await options.before(page);
  await page.goto(url);
  await page.locator('html[data-ready="true"]').waitFor();
  return Object.assign(page, {
    /** No error was thrown in the page. */
    assertNoErrors() {
      assert.deepEqual(
        errors.map((error) => error.message),
        [],
      );
    },
  });
}

// The locks as --keep names them, and as the page labels them: by the
// panel's sections.
export const LockLabels = {
  name: 'Patch Name', patch: 'Common', eq: 'EQ', 'midi-tx': 'MIDI Tx', effects: 'Effects', distortion: 'Distortion',
  phaser: 'Phaser', spectrum: 'Spectrum', enhancer: 'Enhancer', delay: 'Delay', chorus: 'Chorus', reverb: 'Reverb',
  control: 'Control', lfo: 'LFO', wg: 'WG', waveform: 'Waveform', 'pitch-env': 'Pitch Env', tvf: 'TVF', tva: 'TVA',
  A: 'A', B: 'B', C: 'C', D: 'D',
};

/** Makes the bank of `seed`, as the Seed field and Generate do. @param {Page} page @param {string} seed */
export async function generate(page, seed) {
  await page.getByLabel('Seed', { exact: true }).fill(seed);
  await page.getByRole('button', { name: 'Generate' }).click();
  if (seed !== '') await page.locator('#bank-title').getByText(`seed ${seed}`, { exact: true }).waitFor();
}

/** The bytes a button downloads. @param {Page} page @param {string} name */
export async function downloaded(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name }).click()]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

/** Opens files through Open file. @param {Page} page @param {{name: string, buffer: Buffer}} file */
export async function openFile(page, file) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Open file' }).click(),
  ]);
  await chooser.setFiles({ name: file.name, mimeType: 'application/octet-stream', buffer: file.buffer });
  await page.locator('#bank-title').getByText(file.name, { exact: true }).waitFor();
}

/** The rows of the bank list: "I11  www.orvanel.org". @param {Page} page @param {string} [list] */
export async function listed(page, list = '#patches') {
  return page.locator(`${list} li`).evaluateAll((items) =>
    items.map((item) => `${item.querySelector('.slot')?.textContent}  ${item.querySelector('.name')?.textContent}`),
  );
}

/** What the stand-in has been sent so far. @param {Page} page @returns {Promise<SentMessage[]>} */
export function sentMessages(page) {
  return page.evaluate(() => /** @type {any} */ (window).midiStandIn.record.sent);
}

/** Waits until the stand-in has been sent `count` messages. @param {Page} page @param {number} count */
export async function waitForMessages(page, count) {
  await page.waitForFunction((n) => /** @type {any} */ (window).midiStandIn.record.sent.length >= n, count);
  return sentMessages(page);
}

/**
 * Adds `records` to the backups the page keeps in the browser's storage, as
 * anything on the site could; `bytes` null for a record that holds none.
 * @param {Page} page
 * @param {{taken: number, before: string, bytes: number[] | null}[]} records
 */
export function plantBackups(page, records) {
  return page.evaluate(
    (records) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('orvanel', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('backups', { autoIncrement: true });
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const database = request.result;
          const transaction = database.transaction('backups', 'readwrite');
          for (const record of records) {
            const bytes = record.bytes === null ? 'no bytes' : Uint8Array.from(record.bytes);
            transaction.objectStore('backups').add({ ...record, bytes });
          }
          transaction.oncomplete = () => {
            database.close();
            resolve(undefined);
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    records,
  );
}
