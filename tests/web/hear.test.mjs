// Hear: Connect MIDI, the ports, the unit number, Audition and Enter, the
// pace of the wire, and the page's words when MIDI is not there. The stand-in
// takes Web MIDI's place; two tests meet Chromium's own, which has no MIDI
// system here.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { madeBy, tempFolder } from './support/native.mjs';
import { assertPaced } from './support/pace.mjs';
import { generate, openFile, openPage, sentMessages, waitForMessages } from './support/page.mjs';

const started = serveAndLaunch();
const folder = tempFolder();

const Interface = { outputs: [{ id: 'out-1', name: 'UM-ONE' }], inputs: [{ id: 'in-1', name: 'UM-ONE' }] };

/** The bank file of `seed`, as orvanel-bank writes it. @param {string} seed */
function bankFile(seed) {
  const file = path.join(folder, `bank-${seed}.syx`);
  if (!fs.existsSync(file)) fs.writeFileSync(file, madeBy(folder, (out) => ['generate', out, '--seed', seed]));
  return file;
}

/** What `audition` sends for PATCH of the bank of `seed`: extract's file. @param {string} seed @param {string} patch */
function auditionBytes(seed, patch) {
  return [...madeBy(folder, (out) => ['extract', bankFile(seed), patch, out])];
}

/** @param {import('playwright-core').Page} page */
async function connect(page) {
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
}

describe('Audition', () => {
  test('sends the patch to the temporary patch: the bytes of orvanel-bank audition, paced', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await connect(page);
    await generate(page, '5');
    await page.getByRole('option', { name: /^I23/ }).click();
    await page.getByRole('button', { name: 'Audition' }).click();
    await page.getByText('I23  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    const sent = await sentMessages(page);
    assert.deepEqual(
      sent.map((message) => message.bytes.length),
      [266, 138],
    );
    assert.deepEqual(
      sent.flatMap((message) => message.bytes),
      auditionBytes('5', 'I23'),
    );
    assert.deepEqual(sent.map((message) => message.bytes.slice(0, 8)), [
      [0xf0, 0x41, 0x10, 0x3d, 0x12, 0x00, 0x00, 0x00],
      [0xf0, 0x41, 0x10, 0x3d, 0x12, 0x00, 0x02, 0x00],
    ]);
    assertPaced(sent);
    assert.deepEqual(await page.evaluate(() => /** @type {any} */ (window).midiStandIn.record.requests), [{ sysex: true }]);
    page.assertNoErrors();
    await page.context().close();
  });

  test('goes to the unit number set, kept for the next visit', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await page.getByLabel('Unit number').fill('20');
    await page.getByLabel('Unit number').press('Tab');
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    assert.equal(await page.getByLabel('Unit number').inputValue(), '20');
    await connect(page);
    await generate(page, '8');
    await page.getByRole('option', { name: /^I57/ }).dblclick();
    const sent = await waitForMessages(page, 2);
    const expected = auditionBytes('8', 'I57');
    // The device ID is hex 13 (unit 20); the checksum does not cover it.
    expected[2] = 0x13;
    expected[266 + 2] = 0x13;
    assert.deepEqual(
      sent.flatMap((message) => message.bytes),
      expected,
    );
    await page.getByLabel('Unit number').fill('33');
    await page.getByRole('button', { name: 'Audition' }).click();
    await page.getByText('The unit number is one from 17 to 32, as the JD-800 shows it.').waitFor();
    assert.equal((await sentMessages(page)).length, 2);
    await page.getByLabel('Unit number').fill('17');
    await page.context().close();
  });

  // One key a patch: under Play on select, each patch the arrows or a click
  // choose plays, in the bank and among the keepers; the setting outlives
  // the visit; without it, choosing plays nothing.
  test('Play on select plays each patch chosen, and is remembered', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await connect(page);
    await generate(page, '5');
    const list = page.getByRole('listbox', { name: 'Bank' });
    await page.getByRole('option', { name: /^I12/ }).click();
    await list.press('ArrowDown');
    assert.deepEqual(await sentMessages(page), [], 'nothing plays unasked');

    await page.getByLabel('Play on select').check();
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    assert.equal(await page.getByLabel('Play on select').isChecked(), true);
    await connect(page);
    // The bank of before the reload, as it was: I13 selected.
    assert.equal(await page.locator('#patches li[aria-selected="true"] .slot').textContent(), 'I13');
    await list.press('ArrowDown');
    await page.getByText('I14  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    await list.press('ArrowDown');
    await page.getByText('I15  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    await page.getByRole('option', { name: /^I23/ }).click();
    await page.getByText('I23  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    await page.getByRole('button', { name: 'Keep', exact: true }).click();
    await page.getByRole('option', { name: /^K1/ }).click();
    await page.getByText('K1  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    assert.deepEqual(
      (await sentMessages(page)).flatMap((message) => message.bytes),
      ['I14', 'I15', 'I23', 'I23'].flatMap((patch) => auditionBytes('5', patch)),
    );
    page.assertNoErrors();
    await page.context().close();
  });

  test('a patch chosen while another goes out waits, and only the newest', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await connect(page);
    await generate(page, '5');
    await page.getByRole('option', { name: /^I12/ }).click();
    // Three patches asked for at once: I13 goes, I14 is passed over for I15.
    await page.evaluate(() => {
      const list = /** @type {HTMLElement} */ (document.getElementById('patches'));
      for (const key of ['ArrowDown', 'Enter', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter']) {
        list.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
      }
    });
    await page.getByText('I15  www.orvanel.org: sent 2 messages (404 bytes) to UM-ONE').waitFor();
    const sent = await sentMessages(page);
    assert.deepEqual(
      sent.flatMap((message) => message.bytes),
      [...auditionBytes('5', 'I13'), ...auditionBytes('5', 'I15')],
    );
    assertPaced(sent);
    await page.context().close();
  });

  test('an output that goes away stops it, and says so in the command line\'s words', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await connect(page);
    await generate(page, '5');
    // Pulled out right after the first message went.
    await page.evaluate(() => {
      /** @type {HTMLElement} */ (document.getElementById('audition')).click();
      /** @type {any} */ (window).midiStandIn.disconnect('out-1');
    });
    await page
      .getByText('I11  www.orvanel.org: UM-ONE has gone, after 1 of 2 messages (266 of 404 bytes); no patch went whole, it stopped in temporary')
      .waitFor();
    assert.equal((await sentMessages(page)).length, 1);
    await page.context().close();
  });

  test('nothing goes out from a file with a fault', async () => {
    const page = await openPage(started.browser, started.server.url, { midi: Interface });
    await connect(page);
    const broken = fs.readFileSync(bankFile('5'));
    broken[264] ^= 1;
    await openFile(page, { name: 'broken.syx', buffer: broken });
    await page.getByRole('listbox', { name: 'Bank' }).focus();
    await page.keyboard.press('Enter');
    await page.getByText('broken.syx has 1 fault: nothing from it goes to the JD-800.').waitFor();
    assert.deepEqual(await sentMessages(page), []);
    await page.context().close();
  });
});

test('the arrow keys and Enter browse a bank by ear, keyboard alone', async () => {
  const page = await openPage(started.browser, started.server.url, { midi: Interface });
  // Tab from the top of the page: Seed, Generate, Open file, Save bank, Connect MIDI.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  await page.locator('#bank-title').getByText('seed 5').waitFor();
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
  // On past the ports and the unit number to the list.
  for (let i = 0; i < 10 && !(await page.evaluate(() => document.activeElement?.id === 'patches')); ++i) {
    await page.keyboard.press('Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'patches');
  /** @type {string[]} */
  const heard = [];
  for (const [keys, patch] of /** @type {[string[], string][]} */ ([
    [[], 'I11'],
    [['ArrowDown'], 'I12'],
    [['ArrowDown', 'ArrowDown'], 'I14'],
    [['PageDown'], 'I24'],
    [['End'], 'I88'],
    [['ArrowUp'], 'I87'],
    [['Home'], 'I11'],
  ])) {
    for (const key of keys) await page.keyboard.press(key);
    await page.keyboard.press('Enter');
    await page.getByText(`${patch}  www.orvanel.org: sent 2 messages`).waitFor();
    heard.push(patch);
  }
  const sent = await sentMessages(page);
  assert.deepEqual(
    sent.flatMap((message) => message.bytes),
    heard.flatMap((patch) => auditionBytes('5', patch)),
  );
  assertPaced(sent);
  page.assertNoErrors();
  await page.context().close();
});

describe('Connect MIDI', () => {
  test('with several ports the user chooses, and the choice is remembered', async () => {
    const midi = {
      outputs: [
        { id: 'out-a', name: 'Thru Box' },
        { id: 'out-b', name: 'UM-ONE' },
      ],
      inputs: [
        { id: 'in-a', name: 'Thru Box' },
        { id: 'in-b', name: 'UM-ONE' },
      ],
    };
    const page = await openPage(started.browser, started.server.url, { midi });
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await page.getByText('Choose the MIDI output that goes to the JD-800.').waitFor();
    await page.getByLabel('MIDI output').selectOption({ label: 'UM-ONE' });
    await page.getByLabel('MIDI input').selectOption({ label: 'UM-ONE' });
    await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor();
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    await page.getByText('Connected: output UM-ONE, input UM-ONE.').waitFor();
    await generate(page, '3');
    await page.getByRole('button', { name: 'Audition' }).click();
    const sent = await waitForMessages(page, 2);
    assert.deepEqual(
      sent.map((message) => message.port),
      ['out-b', 'out-b'],
    );
    await page.context().close();
  });

  /**
   * The words for each way MIDI is not there; the rest of the page works. A
   * browser without Web MIDI is said so as the page opens, Connect MIDI
   * being of no use there.
   */
  const absent = [
    {
      why: 'a browser without Web MIDI',
      before: (/** @type {import('playwright-core').Page} */ page) =>
        page.addInitScript(() => {
          delete (/** @type {any} */ (Navigator.prototype).requestMIDIAccess);
        }),
      onLoad: true,
      words:
        'This browser gives the page no Web MIDI: Safari has none, and Firefox (108 or later) gives it only to pages ' +
        'from an https web site, not to a file opened from disk. Here you can make, open, breed, compare, keep and ' +
        'save banks; to hear patches on the JD-800, send banks and back it up, open the page in Chrome, Edge or Opera.',
    },
    {
      why: 'MIDI refused (the stand-in)',
      midi: { permission: /** @type {'denied'} */ ('denied') },
      words: 'The browser refused MIDI. Allow this page to use MIDI devices (with SysEx): click the icon at the left of the address bar, set MIDI to Allow, then press Connect MIDI again.',
    },
    {
      why: "MIDI refused (Chromium's own, no permission given)",
      words: 'The browser refused MIDI. Allow this page to use MIDI devices (with SysEx): click the icon at the left of the address bar, set MIDI to Allow, then press Connect MIDI again.',
    },
    {
      why: 'no device (the stand-in, no ports)',
      midi: { outputs: [], inputs: [] },
      words: 'No MIDI device: connect the JD-800’s MIDI interface (its OUT to the JD-800’s MIDI IN), switch it on, then press Connect MIDI again.',
    },
  ];
  for (const each of absent) {
    test(`says what to do: ${each.why}`, async () => {
      const page = await openPage(started.browser, started.server.url, { midi: each.midi, before: each.before });
      if (each.onLoad) {
        assert.equal(await page.locator('#midi-status').textContent(), each.words);
        assert.equal(await page.getByRole('button', { name: 'Connect MIDI' }).isDisabled(), true);
      } else {
        await page.getByRole('button', { name: 'Connect MIDI' }).click();
      }
      await page.getByRole('status').getByText(each.words, { exact: true }).waitFor();
      await generate(page, '9');
      await page.getByRole('button', { name: 'Audition' }).click();
      await page.locator('#audition-status').getByText(each.words, { exact: true }).waitFor();
      page.assertNoErrors();
      await page.context().close();
    });
  }

  test("says what to do with Chromium's own MIDI and no device", async () => {
    const page = await openPage(started.browser, started.server.url, { permissions: ['midi', 'midi-sysex'] });
    await page.getByRole('button', { name: 'Connect MIDI' }).click();
    // Chromium here finds no MIDI system at all, and says so in its own words after ours.
    await page
      .getByText(
        'No MIDI device: connect the JD-800’s MIDI interface (its OUT to the JD-800’s MIDI IN), switch it on, then press Connect MIDI again.',
      )
      .waitFor();
    await page.context().close();
  });
});

test("the stand-in refuses what Chromium's Web MIDI refuses", async () => {
  const page = await openPage(started.browser, started.server.url, { midi: Interface });
  const refused = await page.evaluate(async () => {
    /** @param {MIDIAccess} access @param {number[]} bytes */
    const attempt = (access, bytes) => {
      try {
        [...access.outputs.values()][0].send(bytes);
        return 'sent';
      } catch (error) {
        return error instanceof Error ? error.name : String(error);
      }
    };
    const plain = await navigator.requestMIDIAccess();
    const sysex = await navigator.requestMIDIAccess({ sysex: true });
    return [
      attempt(plain, [0xf0, 0x41, 0xf7]),
      attempt(sysex, [0xf0, 0x41, 0xf7]),
      attempt(sysex, [0x41, 0x10]),
      attempt(sysex, [0xf0, 0x41, 0x90, 0xf7]),
      attempt(sysex, [0xf0, 0x41]),
      attempt(sysex, [0x90, 0x40]),
      attempt(sysex, [0x90, 0x40, 0x7f]),
    ];
  });
  assert.deepEqual(refused, ['InvalidAccessError', 'sent', 'TypeError', 'TypeError', 'TypeError', 'TypeError', 'sent']);
  await page.context().close();
});
