// The send dialog as a user meets it, and the JD-800's memory behind the
// stand-in: for the tests of Send bank, Undo and the backups.

/** @typedef {import('playwright-core').Page} Page */

/** @param {Page} page */
export const dialog = (page) => page.getByRole('dialog');

/** Send bank, up to the question. @param {Page} page */
export async function sendBank(page) {
  await page.getByRole('button', { name: 'Send bank' }).click();
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).waitFor();
}

/** Sends what the dialog asks about, and waits for the verdict. @param {Page} page @param {string} verdict */
export async function confirm(page, verdict) {
  await dialog(page).getByRole('button', { name: 'Send', exact: true }).click();
  await outcome(page, verdict);
}

/** Waits for the dialog to say how the transfer ended. @param {Page} page @param {string | RegExp} words */
export async function outcome(page, words) {
  await dialog(page).locator('#transfer-outcome').getByText(words, { exact: true }).waitFor();
}

/** What the JD-800 holds from `address` on. @param {Page} page @param {number} address @param {number} size */
export async function holds(page, address, size) {
  const bytes = await page.evaluate(([at, n]) => /** @type {any} */ (window).midiStandIn.read(at, n), [address, size]);
  return Uint8Array.from(bytes);
}

/** The rows of the question: "I11  Held I11  becomes  www.orvanel.org". @param {Page} page */
export async function replacedRows(page) {
  return dialog(page)
    .locator('#plan-rows tr')
    .evaluateAll((rows) => rows.map((row) => [...row.children].map((cell) => cell.textContent?.trimEnd()).join('  ')));
}

/** The verdict lines, one a part. @param {Page} page */
export const verdicts = (page) => dialog(page).locator('#transfer-verdicts li').allTextContents();
