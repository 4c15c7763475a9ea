// Test connection, against the virtual JD-800 behind the Web MIDI stand-in
// and the interface before it, in virtual time: it finds the JD-800's
// output, input and unit, names what the interface does to SysEx in the
// command line's words, and leaves the JD-800's memory as it was.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { serveAndLaunch } from './support/browser.mjs';
import { BankAddress, BankSize, PatchSize } from './support/jd800_memory.mjs';
import { openPage } from './support/page.mjs';
import { holds } from './support/send_dialog.mjs';

/**
 * @typedef {import('playwright-core').Page} Page
 * @typedef {import('./support/midi_stand_in.mjs').StandInConfig} StandInConfig
 */

const started = serveAndLaunch();

const TemporaryPatch = 0;
const OneInterface = { outputs: [{ id: 'out-1', name: 'UM-ONE' }], inputs: [{ id: 'in-1', name: 'UM-ONE' }] };
const TwoInterfaces = {
  outputs: [
    { id: 'out-a', name: 'Thru Box' },
    { id: 'out-b', name: 'UM-ONE' },
  ],
  inputs: [
    { id: 'in-a', name: 'Thru Box' },
    { id: 'in-b', name: 'UM-ONE' },
  ],
  cabled: { output: 'out-b', input: 'in-b' },
};
// What the JD-800 holds: a temporary patch and a bank of its own.
const held = [
  { address: TemporaryPatch, bytes: Array.from({ length: PatchSize }, (_, i) => (i * 5 + 3) % 128) },
  { address: BankAddress, bytes: Array.from({ length: BankSize }, (_, i) => (i * 11) % 128) },
];

const found = (/** @type {number} */ unit) => `UM-ONE reaches a JD-800 at unit ${unit}; it answers on UM-ONE in 12 ms.`;
const wholeIn = 'From the JD-800, SysEx comes whole: the temporary patch came in its messages of up to 266 bytes.';
const wholeOut = 'To the JD-800, SysEx goes whole: a message of 266 bytes took.';
const noEcho = 'Nothing sent to the JD-800 came back: there is no MIDI thru loop.';
const asItWas = 'The temporary patch is as it was read; nothing else was written.';

/**
 * @typedef {{what: string, midi?: Partial<StandInConfig>, jd800?: object, faults?: object, said: string[],
 *   outcome: string, unit?: number}} Case
 * @type {Case[]}
 */
const cases = [
  { what: 'a sound way', said: [found(17), wholeIn, wholeOut, noEcho, asItWas], outcome: 'the way to the JD-800 is sound: unit 17, through UM-ONE and UM-ONE', unit: 17 },
  {
    what: 'unit 20 behind an interface that cuts SysEx at 128 bytes',
    jd800: { device: 0x13 },
    // A driver may hold a message cut short of its F7 back until one with an F7 comes.
    faults: { cutAt: 128, holdCut: true },
    said: [
      found(20),
      'From the JD-800, SysEx is cut at 128 bytes: its longer messages came as their first 128 bytes alone; asked for in parts of 118 bytes, the temporary patch came whole.',
      'To the JD-800, SysEx is cut at 128 bytes: a message of 128 bytes took, one of 129 did not.',
      noEcho,
      asItWas,
      'An interface that cuts SysEx cannot carry a bank: a send, a backup and an audition take messages of 266 bytes both ways. Use another MIDI interface, one that passes SysEx whole.',
    ],
    outcome: 'the way to the JD-800 is flawed: SysEx from it is cut at 128 bytes, SysEx to it is cut at 128 bytes',
    unit: 20,
  },
  {
    what: 'an answer dropped',
    faults: { dropIn: [3] },
    said: [found(17), 'From the JD-800, messages are lost on the way: 1 part of its answers did not come, and came when asked again.', wholeOut],
    outcome: 'the way to the JD-800 is flawed: messages are lost on the way',
    unit: 17,
  },
  {
    what: 'a message to it dropped',
    faults: { dropOut: [1] },
    said: [found(17), wholeIn, 'To the JD-800, a message was lost on the way: the one of 266 bytes took only when sent once more.'],
    outcome: 'the way to the JD-800 is flawed: messages are lost on the way',
    unit: 17,
  },
  {
    what: 'its messages joined',
    faults: { merge: true },
    said: [found(17), "From the JD-800, messages come joined: of its answers' messages, 2 came each joined to the one before it, which a transfer takes for a broken message."],
    outcome: 'the way to the JD-800 is flawed: messages from it come joined',
    unit: 17,
  },
  {
    what: 'an echo',
    faults: { echo: true },
    said: [found(17), wholeIn, wholeOut, "What Orvanel sends comes back on UM-ONE: a MIDI thru loop, which a read-back cannot tell from the JD-800's answer. Switch off MIDI thru (soft thru) in the interface's settings and in other programs, or take the JD-800's MIDI THRU out of the loop."],
    outcome: 'the way to the JD-800 is flawed: what is sent comes back',
    unit: 17,
  },
  {
    what: 'a slow answer',
    jd800: { answersAfterMs: 2500 },
    said: ['UM-ONE reaches a JD-800 at unit 17; it answers on UM-ONE in 2.5 s.', 'It answers too slowly for Orvanel, which waits 2 s for an answer: a JD-800 answers within milliseconds, so something between holds messages back: a MIDI merger or patch bay, a busy USB hub, a program passing them on.'],
    outcome: 'the way to the JD-800 is flawed: it answers too slowly',
    unit: 17,
  },
  {
    what: 'Rx Exclusive off',
    jd800: { rxExclusive: false },
    said: [
      'No JD-800 answered: asked at every unit from 17 to 32 through UM-ONE, it was listened for 4 s on UM-ONE.',
      'Look at these, in order:',
      "  1. the cable from the interface's MIDI OUT to the JD-800's MIDI IN",
      "  2. the cable from the JD-800's MIDI OUT to the interface's MIDI IN",
      "  3. Rx Exclusive, in the JD-800's MIDI settings: it must be on",
      "  4. the JD-800's unit number",
      '  5. another program holding a port',
      'Ruled out: 4, as every unit from 17 to 32 was asked; 5, as every port opened.',
    ],
    outcome: 'no JD-800 answered',
  },
  {
    what: 'unit 20 behind the second interface, whose input another program holds',
    midi: { ...TwoInterfaces, busy: ['in-b'] },
    jd800: { device: 0x13 },
    said: [
      'No JD-800 answered: asked at every unit from 17 to 32 through Thru Box and UM-ONE, it was listened for 4 s on Thru Box.',
      'UM-ONE is held by another program: close it (a sequencer, another librarian), then test again.',
      'Ruled out: 4, as every unit from 17 to 32 was asked.',
    ],
    outcome: 'no JD-800 answered',
  },
  {
    what: 'unit 20 behind the second interface',
    midi: TwoInterfaces,
    jd800: { device: 0x13 },
    said: [found(20), wholeIn, wholeOut, noEcho, asItWas],
    outcome: 'the way to the JD-800 is sound: unit 20, through UM-ONE and UM-ONE',
    unit: 20,
  },
];

/** The page connected to the JD-800 as `c` sets it up. @param {Case} c */
async function connected(c) {
  const page = await openPage(started.browser, started.server.url, {
    midi: { ...OneInterface, ...c.midi, jd800: { held, ...c.jd800 }, interface: c.faults ?? {}, clock: 'virtual' },
  });
  await page.getByRole('button', { name: 'Connect MIDI' }).click();
  // With two interfaces, none is chosen yet: the test finds it.
  await page.locator('#test-connection:not([disabled])').waitFor();
  return page;
}

/** What the JD-800 holds where the test could write. @param {Page} page */
const memory = async (page) => [await holds(page, TemporaryPatch, PatchSize), await holds(page, BankAddress, BankSize)];

describe('Test connection', () => {
  for (const c of cases) {
    test(`${c.what}: ${c.outcome}`, async () => {
      const page = await connected(c);
      const before = await memory(page);
      await page.getByRole('button', { name: 'Test connection' }).click();
      const dialog = page.getByRole('dialog', { name: 'Test connection' });
      await dialog.getByRole('button', { name: 'Close' }).waitFor();
      assert.equal(await dialog.locator('#doctor-outcome').textContent(), c.outcome);
      const report = await dialog.locator('#doctor-report li').allTextContents();
      let at = 0;
      for (const line of c.said) {
        const where = report.indexOf(line, at);
        assert.ok(where >= 0, `the report says, in order, ${JSON.stringify(line)}:\n${report.join('\n')}`);
        at = where + 1;
      }
      assert.deepEqual(await memory(page), before);
      if (c.unit !== undefined) {
        // The output, input and unit found are the page's from now on, and
        // remembered for the next visit.
        await dialog.getByText(`The page now sends through UM-ONE, listens on UM-ONE, and speaks to unit ${c.unit}; it remembers them.`).waitFor();
        await dialog.getByRole('button', { name: 'Close' }).click();
        assert.equal(await page.getByLabel('Unit number').inputValue(), String(c.unit));
        assert.equal(await page.getByRole('combobox', { name: 'MIDI output' }).locator('option:checked').textContent(), 'UM-ONE');
        await page.reload();
        // The unit is put back once the page is ready, not before.
        await page.locator('html[data-ready="true"]').waitFor();
        assert.equal(await page.getByLabel('Unit number').inputValue(), String(c.unit));
      } else {
        assert.equal(await dialog.locator('#doctor-chosen').textContent(), '');
      }
      page.assertNoErrors();
      await page.context().close();
    });
  }
});
