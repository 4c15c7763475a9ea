// The page's figures: its size gzipped, the time from navigation until it can
// be used (served from localhost to headless Chromium), GenerateBank in
// WebAssembly in the same Chromium against core_bench's BM_GenerateBank, and
// a bank's send against its floor, from the timestamps the page gave Web MIDI.
//   node bench/web.mjs   (after ./make.sh web, the generate_bank_bench and
//   virtual_jd800_web targets of build/web, and core_bench of build/release)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, PagePath, Root, serve } from '../tests/web/support/browser.mjs';
import { IntervalUs, leftAt, WireUsPerByte } from '../tests/web/support/pace.mjs';
import { generate, openPage } from '../tests/web/support/page.mjs';

const Loads = 15;
const Rounds = 7;

/** @param {number[]} values */
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const page = fs.readFileSync(PagePath);
const gzipped = zlib.gzipSync(page, { level: 9 }).length;
console.log(`orvanel.html: ${(page.length / 1024).toFixed(1)} KiB, ${(gzipped / 1024).toFixed(1)} KiB gzipped (at most 200 KB)`);

const server = await serve();
const browser = await launch();
try {
  // Fresh contexts: nothing cached, as a first visit.
  /** @type {number[]} */
  const ready = [];
  /** @type {number[]} */
  const parsed = [];
  for (let i = 0; i < Loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const tab = await context.newPage();
    await tab.goto(server.url);
    await tab.locator('html[data-ready="true"]').waitFor();
    const times = await tab.evaluate(() => ({
      ready: performance.getEntriesByName('orvanel-ready')[0].startTime,
      parsed: /** @type {PerformanceNavigationTiming} */ (performance.getEntriesByType('navigation')[0]).domInteractive,
    }));
    ready.push(times.ready);
    parsed.push(times.parsed);
    await context.close();
  }
  console.log(
    `navigation until usable, over ${Loads} loads: median ${median(ready).toFixed(0)} ms ` +
      `(${Math.min(...ready).toFixed(0)} - ${Math.max(...ready).toFixed(0)}); the HTML parsed at ${median(parsed).toFixed(0)} ms`,
  );

  // In turns, so that what else the machine does weighs on both alike.
  const script = fs.readFileSync(path.join(Root, 'build/web/generate_bank_bench.js'), 'utf8');
  /** @type {number[]} */
  const wasm = [];
  /** @type {number[]} */
  const native = [];
  for (let i = 0; i < Rounds; ++i) {
    const run = spawnSync(
      path.join(Root, 'build/release/bench/core_bench'),
      ['--benchmark_filter=^BM_GenerateBank$', '--benchmark_min_time=1', '--benchmark_format=json'],
      { encoding: 'utf8' },
    );
    if (run.status !== 0) throw new Error(`core_bench failed: ${run.stderr}`);
    native.push(JSON.parse(run.stdout).benchmarks[0].real_time);

    const context = await browser.newContext();
    const tab = await context.newPage();
    const line = await tab.evaluate(
      (source) =>
        new Promise((resolve) => {
          const factory = new Function(`${source}; return GenerateBankBench;`)();
          factory({ print: resolve });
        }),
      script,
    );
    const us = /GenerateBank ([\d.]+) us/.exec(String(line));
    if (us === null) throw new Error(`the WebAssembly benchmark printed: ${line}`);
    wasm.push(Number(us[1]));
    await context.close();
  }
  const ratios = wasm.map((us, i) => us / native[i]);
  console.log(
    `GenerateBank: ${median(wasm).toFixed(1)} us a bank in WebAssembly, ${median(native).toFixed(1)} us native ` +
      `(medians of ${Rounds} turns of a second each); WebAssembly against native, turn by turn: ` +
      `median ${median(ratios).toFixed(2)}x (${Math.min(...ratios).toFixed(2)} - ${Math.max(...ratios).toFixed(2)}; at most 2x)`,
  );

  // A bank sent in real time, as a user sends it, to the virtual JD-800
  // behind the tests' stand-in: backed up, sent and read back. Its floor is
  // each message's wire time and the interval after it, up to the last.
  const tab = await openPage(browser, server.url, {
    midi: { outputs: [{ id: 'out', name: 'UM-ONE' }], inputs: [{ id: 'in', name: 'UM-ONE' }], jd800: {} },
  });
  tab.setDefaultTimeout(120_000);
  await tab.getByRole('button', { name: 'Connect MIDI' }).click();
  await generate(tab, '5');
  await tab.getByRole('button', { name: 'Send bank' }).click();
  await tab.getByRole('dialog').getByRole('button', { name: 'Send', exact: true }).click();
  await tab.getByRole('dialog').getByText('the JD-800 holds all that was sent: 64 patches').waitFor();
  /** @type {import('../tests/web/support/midi_stand_in.mjs').SentMessage[]} */
  const sent = await tab.evaluate(() => /** @type {any} */ (window).midiStandIn.record.sent);
  const bank = sent.filter((message) => message.bytes[4] === 0x12);
  let floor = 0;
  for (const message of bank.slice(0, -1)) floor += message.bytes.length * WireUsPerByte + IntervalUs;
  const took = leftAt(bank[bank.length - 1]) - leftAt(bank[0]);
  const late = bank.filter((message) => message.calledAt > message.timestamp).length;
  console.log(
    `a bank's send from the page, ${bank.length} messages: ${(took / 1e6).toFixed(3)} s from the first to the last, ` +
      `against a floor of ${(floor / 1e6).toFixed(3)} s: ${(took / floor).toFixed(4)}x (at most 1.02x); ` +
      `${late} handed over after their time`,
  );
  await tab.context().close();
} finally {
  await browser.close();
  await server.close();
}
