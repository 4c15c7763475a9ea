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
 */
export function bankTool(args, status = 0) {
  const run = spawnSync(BankTool, args, { encoding: 'utf8' });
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
