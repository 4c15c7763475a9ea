// The Linux build's orvanel-bank, run as a user runs it: what the page makes
// must be what it makes, byte for byte.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Root } from './browser.mjs';

export const BankTool = path.join(Root, 'build/release/orvanel-bank');

/**
 * Runs orvanel-bank; throws unless it exits with `status` (any, for null).
 * @param {string[]} args
 * @param {number | null} [status]
 * @param {NodeJS.ProcessEnv} [env] the environment, the test's own by default
 */
export function bankTool(args, status = 0, env = process.env) {
  const run = spawnSync(BankTool, args, { encoding: 'utf8', env });
  if (run.error) throw run.error;
  if (status !== null && run.status !== status) {
    throw new Error(`orvanel-bank ${args.join(' ')} exited ${run.status}, not ${status}:\n${run.stdout}${run.stderr}`);
  }
  return run;
}

/** A fresh folder, removed when the process ends. */
export function tempFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanel-web-'));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

/**
 * What keeps `bytes` from going back as a backup, as `orvanel-bank undo`
 * finds them when they are its latest backup, in a data folder of its own
 * under `folder`: how many faults, and the first.
 * @param {string} folder
 * @param {Uint8Array | number[]} bytes
 * @returns {{count: number, first: string}}
 */
export function undoFaults(folder, bytes) {
  const data = fs.mkdtempSync(path.join(folder, 'data-'));
  fs.mkdirSync(path.join(data, 'orvanel', 'backups'), { recursive: true });
  fs.writeFileSync(path.join(data, 'orvanel', 'backups', '000001_2026-12-13_14-59-11.syx'), Uint8Array.from(bytes));
  const run = bankTool(['undo'], 1, { ...process.env, XDG_DATA_HOME: data });
  const found = /: no backup that a send takes \((\d+) faults?\); nothing goes out:\n {2}(.*)\n/.exec(run.stderr);
  if (found === null) throw new Error(`orvanel-bank undo took the backup:\n${run.stderr}`);
  return { count: Number(found[1]), first: found[2] };
}

/**
 * The file that orvanel-bank writes, in `folder`.
 * @param {string} folder
 * @param {(file: string) => string[]} args the command line, given the file to write
 */
let made = 0;
export function madeBy(folder, args) {
  made += 1;
  const file = path.join(folder, `native-${made}.syx`);
  bankTool(args(file));
  return fs.readFileSync(file);
}
