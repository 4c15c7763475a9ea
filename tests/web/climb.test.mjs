// Climb: its rounds are the files of orvanel-bank climb for the same picks,
// --before, seed, amount, locks and values held, byte for byte; the bank
// list's keys pick, climb on, ask again, go back and keep, and moving
// through a round plays each candidate on the JD-800. Beside each patch,
// what it sounds like, as check says it; a keeper named from its sound as
// name --from-sound names it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { BankAddress, PatchSize, slotName, written } from './support/jd800_memory.mjs';
import { bankTool, madeBy, tempFolder } from './support/native.mjs';
import { downloaded, generate, listed, LockLabels, openPage, waitForMessages } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const bank = path.join(folder, 'bank.syx');
fs.writeFileSync(bank, madeBy(folder, (file) => ['generate', file, '--seed', '21']));

/**
 * @typedef {import('playwright-core').Page} Page
 * @typedef {{file: string, bytes: Buffer}} Saved a round as Save bank wrote it, and where the test keeps it
 */

/** @param {Page} page */
const bankList = (page) => page.getByRole('listbox', { name: 'Bank' });
/** @param {Page} page @param {string} slot */
const choose = (page, slot) => bankList(page).getByRole('option', { name: new RegExp(`^${slot}`) }).click();

/** Presses `keys` in the bank list. @param {Page} page @param {string[]} keys */
async function press(page, keys) {
  await bankList(page).focus();
  for (const key of keys) await page.keyboard.press(key);
}

/** Saves the round on show into the test's folder. @param {Page} page @param {string} name @returns {Promise<Saved>} */
async function saveRound(page, name) {
  const { bytes } = await downloaded(page, 'Save bank');
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return { file, bytes };
}

/** Each row's words under its name: [origin, description] in a round. @param {Page} page */
const details = (page) => page.locator('#patches li .detail').allTextContents();

/** The picks' badges: "I14 1". @param {Page} page */
const badges = (page) =>
  page.locator('#patches li').evaluateAll((items) =>
    items.flatMap((item) => {
      const badge = item.querySelector('.badge');
      return badge === null ? [] : [`${item.querySelector('.slot')?.textContent} ${badge.textContent}`];
    }),
  );

/**
 * What orvanel-bank climb writes and prints.
 * @param {string[]} args after OUT
 */
function climbed(args) {
  const out = path.join(folder, `climbed-${Math.random().toString(36).slice(2)}.syx`);
  const run = bankTool(['climb', out, ...args]);
  const origins = run.stdout
    .trimEnd()
    .split('\n')
    .slice(0, 16)
    .map((line) => line.slice(5));
  return { bytes: fs.readFileSync(out), origins };
}

/** Waits for round `number` of the climb to be on show. @param {Page} page @param {number} number */
const roundShown = (page, number) =>
  page.locator('#bank-title').getByText(new RegExp(`^climb round ${number} `)).waitFor();

// Two climbs of three rounds, as a user goes through them: from a patch of a
// bank with an amount, a lock and values held, and from the keepers with the
// second selected; picks given by the keys, one, two and three of them.
const climbs = [
  {
    name: 'from a patch of a bank',
    start: async (/** @type {Page} */ page) => {
      await page.getByLabel('Amount').fill('15');
      await page.getByLabel(LockLabels.tvf, { exact: true }).check();
      await page.getByLabel('Values held').fill('Solo Switch=ON\nBender Range Down=12');
      await choose(page, 'I23');
    },
    first: [`${bank}:I23`],
    options: ['--amount', '15', '--keep', 'tvf', '--set', 'Solo Switch=ON', '--set', 'Bender Range Down=12'],
    title: 'climb round 1 from I23: amount 15, holding TVF, Solo Switch=ON, Bender Range Down=12, seed 7',
  },
  {
    name: 'from the keepers, the one selected best',
    start: async (/** @type {Page} */ page) => {
      for (const slot of ['I31', 'I12', 'I57', 'I64']) {
        await choose(page, slot);
        await page.keyboard.press('k');
      }
      await page.locator('#keepers li').nth(1).click();
    },
    first: [`${bank}:I12`, `${bank}:I31`, `${bank}:I57`],
    options: ['--amount', '10'],
    title: 'climb round 1 from keepers K2, K1, K3: amount 10, seed 7',
  },
];

test('three rounds of a climb are the files of orvanel-bank climb, byte for byte', async () => {
  for (const each of climbs) {
    const page = await openPage(started.browser, started.server.url);
    await generate(page, '21');
    await each.start(page);
    await page.getByLabel('Seed', { exact: true }).fill('7');
    await page.getByRole('button', { name: 'Climb', exact: true }).click();
    await roundShown(page, 1);
    assert.equal(await page.locator('#bank-title').textContent(), each.title, each.name);
    const rounds = [await saveRound(page, `${each.name}-1.syx`)];
    /** @type {{picks: [string, string][], seed: string}[]} */
    const steps = [
      {
        picks: [
          ['I22', '2'],
          ['I14', '1'],
        ],
        seed: '8',
      },
      {
        picks: [
          ['I12', '2'],
          ['I25', '1'],
          ['I11', '3'],
        ],
        seed: '18446744073709551615',
      },
    ];
    const expected = [climbed([...each.first, '--seed', '7', ...each.options])];
    for (const [at, step] of steps.entries()) {
      const before = rounds[at].file;
      for (const [slot, rank] of step.picks) {
        await choose(page, slot);
        await page.keyboard.press(rank);
      }
      await page.getByLabel('Seed', { exact: true }).fill(step.seed);
      await press(page, ['Space']);
      await roundShown(page, at + 2);
      rounds.push(await saveRound(page, `${each.name}-${at + 2}.syx`));
      const picks = [...step.picks].sort((a, b) => a[1].localeCompare(b[1])).map(([slot]) => `${before}:${slot}`);
      expected.push(climbed([...picks, '--before', `${before}:I11`, '--seed', step.seed, ...each.options]));
    }
    for (const [at, round] of rounds.entries()) {
      assert.ok(round.bytes.equals(expected[at].bytes), `${each.name}: round ${at + 1}`);
    }
    // Where each candidate of the last round came from, in the command line's words.
    assert.deepEqual(
      (await details(page)).map((detail) => detail.split(' · ')[0]),
      expected[2].origins,
      each.name,
    );
    page.assertNoErrors();
    await page.context().close();
  }
});

const Interface = { outputs: [{ id: 'out', name: 'UM-ONE' }], inputs: [{ id: 'in', name: 'UM-ONE' }] };

/** What the JD-800 holds in its temporary patch. @param {Page} page */
const temporary = async (page) =>
  Buffer.from(await page.evaluate(() => /** @type {any} */ (window).midiStandIn.read(0, 384)));

/** Candidate `slot` of a round's file. @param {Buffer} round @param {string} slot */
function candidate(round, slot) {
  const index = Array.from({ length: 64 }, (_, i) => slotName(i)).indexOf(slot);
  return Buffer.from(written(round, BankAddress + index * PatchSize, PatchSize));
}

/** How many messages the stand-in has been sent. @param {Page} page @returns {Promise<number>} */
const sentCount = (page) => page.evaluate(() => /** @type {any} */ (window).midiStandIn.record.sent.length);

describe('the keys of a climb', () => {
  // An audition is 2 messages, and one goes out at a time: after the
  // audition of each key, the JD-800's temporary patch holds that candidate.
  test('the arrow keys play each candidate, and each round plays its first', async () => {
    const page = await openPage(started.browser, started.server.url, {
      midi: { ...Interface, jd800: {}, clock: 'virtual' },
    });
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await generate(page, '21');
    await choose(page, 'I23');
    await page.getByLabel('Seed', { exact: true }).fill('7');
    await page.getByRole('button', { name: 'Climb', exact: true }).click();
    await roundShown(page, 1);
    // The keyboard is in the list: the keys go on from here.
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'patches');
    const round = await saveRound(page, 'keys-1.syx');
    let sent = 0;
    /** @param {Buffer} bytes @param {string} slot @param {string} what */
    const heard = async (bytes, slot, what) => {
      sent += 2;
      await waitForMessages(page, sent);
      assert.ok((await temporary(page)).equals(candidate(bytes, slot)), `${what}: ${slot} on the JD-800`);
      assert.equal(await sentCount(page), sent, what);
    };
    await heard(round.bytes, 'I11', 'the round shown');
    for (const [key, slot] of [
      ['ArrowDown', 'I12'],
      ['ArrowDown', 'I13'],
      ['PageDown', 'I23'],
      ['End', 'I28'],
      ['ArrowUp', 'I27'],
      ['Home', 'I11'],
    ]) {
      await press(page, [key]);
      await heard(round.bytes, slot, key);
    }
    // Keeping it and picking it play nothing: the next key's audition is the next out.
    await page.keyboard.press('k');
    await page.keyboard.press('1');
    await page.getByText('Picked: 1 I11.').waitFor();
    await page.keyboard.press('ArrowDown');
    await heard(round.bytes, 'I12', 'after K and 1');

    await page.getByLabel('Seed', { exact: true }).fill('8');
    await press(page, ['Space']);
    await roundShown(page, 2);
    const next = climbed([`${round.file}:I11`, '--before', `${round.file}:I11`, '--seed', '8']);
    await heard(next.bytes, 'I11', 'Space');
    // Outside a climb, moving plays nothing.
    await generate(page, '22');
    await press(page, ['ArrowDown', 'ArrowDown']);
    await page.getByRole('option', { name: /^I13/, selected: true }).waitFor();
    await page.keyboard.press('Enter');
    await heard(madeBy(folder, (file) => ['generate', file, '--seed', '22']), 'I13', 'Enter, outside a climb');
    page.assertNoErrors();
    await page.context().close();
  });

  test('1, 2 and 3 mark picks by rank, Space climbs on, Backspace goes back byte for byte, A asks again', async () => {
    const page = await openPage(started.browser, started.server.url);
    await generate(page, '21');
    await choose(page, 'I23');
    await page.getByLabel('Seed', { exact: true }).fill('7');
    await page.getByRole('button', { name: 'Climb', exact: true }).click();
    await roundShown(page, 1);
    const first = await saveRound(page, 'ranks-1.syx');
    assert.equal(await page.getByRole('status').getByText(/^Round 1/).textContent(), 'Round 1, from I23. Nothing picked yet.');

    // A rank given again moves; the same rank on the same candidate takes it away.
    /** @type {[string[], string[]][]} */
    const marks = [
      [['1'], ['I11 1']],
      [['ArrowDown', 'ArrowDown', '2'], ['I11 1', 'I13 2']],
      [['1'], ['I13 1']],
      [['1'], []],
      [['3', 'Home', '1', 'End', '2'], ['I11 1', 'I13 3', 'I28 2']],
      [['3'], ['I11 1', 'I28 3']],
      [['ArrowUp', '3', 'ArrowUp', '2'], ['I11 1', 'I26 2', 'I27 3']],
    ];
    await press(page, []);
    for (const [keys, shown] of marks) {
      for (const key of keys) await page.keyboard.press(key);
      assert.deepEqual(await badges(page), shown, keys.join(' '));
    }
    await page.getByText('Picked: 1 I11, 2 I26, 3 I27.').waitFor();
    // Read out with the option, as seen.
    await page.getByRole('option', { name: /^I26.*pick 2/ }).waitFor();

    await page.getByLabel('Seed', { exact: true }).fill('8');
    await press(page, ['Space']);
    await roundShown(page, 2);
    assert.deepEqual(await badges(page), []);
    const second = await saveRound(page, 'ranks-2.syx');
    assert.ok(
      second.bytes.equals(
        climbed([`${first.file}:I11`, `${first.file}:I26`, `${first.file}:I27`, '--before', `${first.file}:I11`, '--seed', '8'])
          .bytes,
      ),
    );
    // Space with nothing picked says what to do, and stays.
    await press(page, ['Space']);
    await page.getByRole('alert').getByText('Pick 1 to 3 candidates first: 1, 2 and 3 in the list pick the one selected, best first.').waitFor();
    assert.equal((await saveRound(page, 'ranks-2b.syx')).bytes.equals(second.bytes), true);

    // Back to round 1, as it was, with its picks; no further.
    await press(page, ['Backspace']);
    await roundShown(page, 1);
    assert.ok((await saveRound(page, 'ranks-back.syx')).bytes.equals(first.bytes));
    assert.deepEqual(await badges(page), ['I11 1', 'I26 2', 'I27 3']);
    await press(page, ['Backspace']);
    await page.getByRole('alert').getByText('This is the first round of the climb.').waitFor();
    assert.ok((await saveRound(page, 'ranks-back2.syx')).bytes.equals(first.bytes));

    // Again: round 2, from what round 1 was made from, with the Seed field's seed.
    await page.getByLabel('Seed', { exact: true }).fill('9');
    await press(page, ['a']);
    await roundShown(page, 2);
    assert.equal(await page.locator('#bank-title').textContent(), 'climb round 2 again from I23: amount 10, seed 9');
    assert.ok((await saveRound(page, 'ranks-again.syx')).bytes.equals(climbed([`${bank}:I23`, '--seed', '9']).bytes));
    // The seed typed made its round, once: the field is empty for the next.
    assert.equal(await page.getByLabel('Seed', { exact: true }).inputValue(), '');
    // The same seed again would make the same round: said, and nothing made.
    await page.getByLabel('Seed', { exact: true }).fill('9');
    await press(page, ['A']);
    await page
      .getByRole('alert')
      .getByText('Again with seed 9 makes this same round: type another seed, or empty the Seed field for one from the clock.')
      .waitFor();
    await roundShown(page, 2);
    // Back from Again is round 1 again.
    await press(page, ['Backspace']);
    await roundShown(page, 1);
    assert.ok((await saveRound(page, 'ranks-back3.syx')).bytes.equals(first.bytes));
    page.assertNoErrors();
    await page.context().close();
  });

  test('K keeps the selected patch, in a climb or not, and never lets it go', async () => {
    const page = await openPage(started.browser, started.server.url);
    await generate(page, '21');
    await press(page, ['ArrowDown', 'k', 'k']);
    assert.deepEqual(await listed(page, '#keepers'), ['K1  www.orvanel.org ']);
    assert.equal(await page.getByRole('option', { name: /^I12/ }).locator('.mark').textContent(), '★');

    await page.getByLabel('Seed', { exact: true }).fill('7');
    await page.getByRole('button', { name: 'Climb', exact: true }).click();
    await roundShown(page, 1);
    const round = await saveRound(page, 'keep-1.syx');
    await press(page, ['End', 'k', 'Home', 'k', 'k']);
    assert.equal((await listed(page, '#keepers')).length, 3);
    // K on a keeper: it is kept already.
    await page.locator('#keepers li').nth(0).click();
    await page.keyboard.press('k');
    assert.equal((await listed(page, '#keepers')).length, 3);
    // A keeper from a round says which round of which climb.
    await page.locator('#keepers li').nth(1).click();
    assert.equal(await page.locator('#keeper-from').textContent(), 'K2 came from I28 of climb round 1, seed 7.');
    const saved = await downloaded(page, 'Save keepers');
    const merged = madeBy(folder, (file) => ['merge', file, `${bank}:I12`, `${round.file}:I28`, `${round.file}:I11`]);
    assert.ok(saved.bytes.equals(merged));
    // Outside a climb its keys do nothing.
    await generate(page, '22');
    await press(page, ['1', 'Space', 'a', 'Backspace']);
    assert.equal(await page.locator('#bank-title').textContent(), 'seed 22');
    assert.deepEqual(await badges(page), []);
    page.assertNoErrors();
    await page.context().close();
  });
});

/** check's words for each patch of `file`: "Kalimba + Syn Saw 2, plucked". @param {string} file */
function checkDescriptions(file) {
  return bankTool(['check', file])
    .stdout.split('\n')
    .flatMap((line) => {
      const match = /^ {2}(?:I\d\d|temporary) {2}.{16} {2}(.*)$/.exec(line);
      return match === null ? [] : [match[1]];
    });
}

test('each patch is listed with what it sounds like, as check says it', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  const words = checkDescriptions(bank);
  assert.equal(words.length, 64);
  assert.deepEqual(await details(page), words);
  // Not all alike: it tells patches apart.
  assert.ok(new Set(words).size > 32);
  for (const slot of ['I57', 'I11', 'I34']) {
    await choose(page, slot);
    await page.keyboard.press('k');
  }
  assert.deepEqual(await page.locator('#keepers li .detail').allTextContents(), [
    words[38],
    words[0],
    words[19],
  ]);
  // A round: where each came from, then what it sounds like.
  await page.getByLabel('Seed', { exact: true }).fill('3');
  await page.getByRole('button', { name: 'Climb', exact: true }).click();
  await roundShown(page, 1);
  const round = await saveRound(page, 'described.syx');
  const origins = climbed([`${bank}:I34`, '--seed', '3']).origins;
  assert.deepEqual(
    await details(page),
    checkDescriptions(round.file).map((description, index) => `${origins[index]} · ${description}`),
  );
  page.assertNoErrors();
  await page.context().close();
});

test('Name from sound names the selected keeper as name --from-sound does', async () => {
  const page = await openPage(started.browser, started.server.url);
  await generate(page, '21');
  const slots = ['I23', 'I12', 'I48'];
  for (const slot of slots) {
    await choose(page, slot);
    await page.keyboard.press('k');
  }
  for (const index of [0, 2]) {
    await page.locator('#keepers li').nth(index).click();
    await page.getByRole('button', { name: 'Name from sound' }).click();
  }
  const named = path.join(folder, 'named.syx');
  fs.writeFileSync(named, madeBy(folder, (file) => ['merge', file, ...slots.map((slot) => `${bank}:${slot}`)]));
  const said = ['I11', 'I13'].map((slot) => bankTool(['name', named, slot, '--from-sound']).stdout);
  // "I11  Syn Sine Swell    was www.orvanel.org"
  const names = said.map((line) => line.slice(5, 21));
  assert.deepEqual(await listed(page, '#keepers'), [`K1  ${names[0]}`, 'K2  www.orvanel.org ', `K3  ${names[1]}`]);
  assert.equal(await page.getByLabel('Name', { exact: true }).inputValue(), names[1].trimEnd());
  assert.ok((await downloaded(page, 'Save keepers')).bytes.equals(fs.readFileSync(named)));
  page.assertNoErrors();
  await page.context().close();
});
