// The page's figures: its size gzipped, the time from navigation until it can
// be used (served from localhost to headless Chromium), and GenerateBank in
// WebAssembly in the same Chromium against core_bench's BM_GenerateBank.
//   node bench/web.mjs   (after ./make.sh web, the generate_bank_bench target
//   of build/web, and core_bench of build/release)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, PagePath, Root, serve } from '../tests/web/support/browser.mjs';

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
} finally {
  await browser.close();
  await server.close();
}
