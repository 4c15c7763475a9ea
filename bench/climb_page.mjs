// The page's climb as a musician goes through it, in real time, against the
// virtual JD-800 behind the tests' Web MIDI stand-in, whose wire carries a
// byte in 320 us: the keys pressed to judge a round of 16 and the time the
// page takes, from each key until its candidate has arrived in the JD-800's
// temporary patch; then a climb of 5 rounds.
//
// The listener cannot hear, so it judges by two things a musician hears at
// once, read from each candidate's bytes in the round Save bank writes: it
// wants a brighter sound that speaks sooner, the TVF Cutoff (0-100) less the
// TVA Env Time 1 (0-100) of the tones that sound, on average; the first in
// the list first among equals. Each round it hears all 16 (the round plays
// I11, then 15 arrows), goes back to its 3 best with the fewest keys (arrows,
// Page keys, Home, End), gives each its rank and climbs on with Space.
//   node bench/climb_page.mjs [SCREENSHOT_FOLDER]   (after ./make.sh web and
//   cmake --build build/web --target virtual_jd800_web)
import path from 'node:path';
import { launch, serve } from '../tests/web/support/browser.mjs';
import { BankAddress, PatchSize, written } from '../tests/web/support/jd800_memory.mjs';
import { downloaded, generate, openPage } from '../tests/web/support/page.mjs';

const shots = process.argv[2] ?? null;
const Rounds = 5;

/** @param {number[]} values */
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * How bright and quick a patch is: over the tones that sound (in Layer Tone
 * and Active Tone, TVA Level above 0), TVF Cutoff less TVA Env Time 1.
 * @param {Uint8Array} patch
 */
function brightAndQuick(patch) {
  const tones = [0, 1, 2, 3].filter((t) => patch[33] & patch[34] & (1 << t) && patch[96 + 72 * t + 58] > 0);
  if (tones.length === 0) return -100;
  return tones.reduce((sum, t) => sum + patch[96 + 72 * t + 37] - patch[96 + 72 * t + 65], 0) / tones.length;
}

/** The fewest keys from row `from` to row `to` of 16: arrows, Page keys (8), Home, End. */
function keysBetween(/** @type {number} */ from, /** @type {number} */ to) {
  /** @type {Map<number, string[]>} */
  const reached = new Map([[from, []]]);
  const queue = [from];
  while (!reached.has(to)) {
    const at = /** @type {number} */ (queue.shift());
    const path = /** @type {string[]} */ (reached.get(at));
    for (const [key, next] of /** @type {[string, number][]} */ ([
      ['ArrowDown', Math.min(at + 1, 15)],
      ['ArrowUp', Math.max(at - 1, 0)],
      ['PageDown', Math.min(at + 8, 15)],
      ['PageUp', Math.max(at - 8, 0)],
      ['Home', 0],
      ['End', 15],
    ])) {
      if (!reached.has(next)) {
        reached.set(next, [...path, key]);
        queue.push(next);
      }
    }
  }
  return /** @type {string[]} */ (reached.get(to));
}

const midi = {
  outputs: [{ id: 'out', name: 'UM-ONE' }],
  inputs: [{ id: 'in', name: 'UM-ONE' }],
  jd800: {},
};

const server = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, server.url, { midi, viewport: { width: 1280, height: 800 } });
  // When each key went down, on the page's clock.
  await page.evaluate(() => {
    /** @type {any} */ (window).keysDown = [];
    document.addEventListener('keydown', (event) => /** @type {any} */ (window).keysDown.push(performance.now()), true);
  });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
  await generate(page, '21');
  await page.getByRole('listbox', { name: 'Bank' }).getByRole('option', { name: /^I23/ }).click();
  const start = await page.locator('#patches li[aria-selected="true"] .detail').textContent();
  console.log(`start: I23 of bank 21, ${start}`);

  const sent = () => page.evaluate(() => /** @type {any} */ (window).midiStandIn.record.sent.length);
  /** When the last message so far arrived, on the page's clock. */
  const lastArrived = () =>
    page.evaluate(() => {
      const record = /** @type {any} */ (window).midiStandIn.record.sent;
      return record[record.length - 1].arrived;
    });
  const lastKey = () => page.evaluate(() => /** @type {any} */ (window).keysDown.at(-1));
  /**
   * Presses `key` and waits until the audition it starts has arrived, and
   * the wire's pause after it is over, as it is after a musician has
   * listened: ms from the key until it arrived.
   * @param {string} key
   */
  const heard = async (key) => {
    const before = await sent();
    await page.keyboard.press(key);
    await page.waitForFunction((n) => /** @type {any} */ (window).midiStandIn.record.sent.length >= n, before + 2);
    const arrived = await lastArrived();
    await page.waitForFunction((at) => performance.now() > at + 100, arrived);
    return arrived - (await lastKey());
  };

  await page.getByLabel('Seed', { exact: true }).fill('1');
  await page.getByRole('button', { name: 'Climb', exact: true }).click();
  // The round's first candidate plays as it is shown.
  await page.waitForFunction(() => /** @type {any} */ (window).midiStandIn.record.sent.length >= 2);
  await page.waitForFunction((at) => performance.now() > at + 100, await lastArrived());
  /** @type {{keys: number, pageMs: number, latencies: number[], spaceMs: number}[]} */
  const rounds = [];
  for (let round = 1; round <= Rounds; ++round) {
    /** @type {number[]} */
    const latencies = [];
    let keys = 0;
    for (let at = 1; at < 16; ++at) {
      latencies.push(await heard('ArrowDown'));
      keys += 1;
    }
    const descriptions = await page.locator('#patches li .detail').allTextContents();
    // The round's bytes, as Save bank writes them; then back to the list.
    const file = (await downloaded(page, 'Save bank')).bytes;
    const scores = descriptions.map((_, index) =>
      brightAndQuick(written(file, BankAddress + index * PatchSize, PatchSize)),
    );
    await page.getByRole('listbox', { name: 'Bank' }).focus();
    const best = scores
      .map((score, index) => ({ index, score }))
      .sort((a, b) => b.score - a.score || a.index - b.index)
      .slice(0, 3);
    let at = 15;
    for (const [rank, pick] of best.entries()) {
      for (const key of keysBetween(at, pick.index)) {
        latencies.push(await heard(key));
        keys += 1;
      }
      at = pick.index;
      await page.keyboard.press(String(rank + 1));
      keys += 1;
    }
    if (shots !== null) await page.screenshot({ path: path.join(shots, `climb-round-${round}.png`) });
    console.log(
      `round ${round}: ${scores[0].toFixed(1)} as it was, picked ` +
        best.map((pick) => `${slotOf(pick.index)} ${pick.score.toFixed(1)} (${descriptions[pick.index]})`).join('; '),
    );
    // A seed of its own for each round, so that the figures come out the same each run.
    await page.getByLabel('Seed', { exact: true }).fill(String(round + 1));
    await page.getByRole('listbox', { name: 'Bank' }).focus();
    const spaceMs = await heard('Space');
    keys += 1;
    rounds.push({ keys, pageMs: latencies.reduce((a, b) => a + b, 0) + spaceMs, latencies, spaceMs });
  }
  const first = rounds[0];
  const all = rounds.flatMap((round) => round.latencies);
  console.log(
    `judging round 1 of 16: ${first.keys} keys (15 arrows, 3 picks, ${first.keys - 19} to go back to them, Space), ` +
      `${(first.pageMs / 1000).toFixed(2)} s of the page's time: a candidate sounds ${median(first.latencies).toFixed(0)} ms ` +
      `after its key (median; ${Math.min(...first.latencies).toFixed(0)}-${Math.max(...first.latencies).toFixed(0)}), ` +
      `Space to the next round's I11 ${first.spaceMs.toFixed(0)} ms`,
  );
  console.log(
    `${Rounds} rounds: ${rounds.reduce((a, b) => a + b.keys, 0)} keys, ` +
      `${(rounds.reduce((a, b) => a + b.pageMs, 0) / 1000).toFixed(1)} s of the page's time, ` +
      `${all.length + Rounds} candidates heard, each ${median(all).toFixed(0)} ms after its key (median)`,
  );
  const now = (await page.locator('#climb-round').textContent()) ?? '';
  console.log(`then: ${now} ${await page.locator('#climb-candidate').textContent()}`);
  page.assertNoErrors();
  await page.context().close();
} finally {
  await browser.close();
  await server.close();
}

/** "I14" for candidate 3. @param {number} index */
function slotOf(index) {
  return `I${Math.floor(index / 8) + 1}${(index % 8) + 1}`;
}
