// orvanel-bank check's output, cut as the page shows it: without the file's
// name before each line, without the lines that list patches (the page's
// list shows them) and the colon that introduces them, the faults apart and
// the verdict last.
import { bankTool } from './native.mjs';

/** @param {string} file its path */
export function nativeReport(file) {
  const run = bankTool(['check', file], null);
  const lines = run.stdout
    .split('\n')
    .filter((line) => line.startsWith(`${file}: `))
    .map((line) => line.slice(file.length + 2));
  const isFault = (/** @type {string} */ line) => /^(message \d+, )?offset \d+: |^\.\.\. and \d+ more faults$/.test(line);
  return {
    lines: lines
      .slice(0, -1)
      .filter((line) => !isFault(line))
      .map((line) => line.replace(/^(writes .*):$/, '$1')),
    faults: lines.filter(isFault),
    verdict: lines[lines.length - 1],
    status: run.status,
  };
}
