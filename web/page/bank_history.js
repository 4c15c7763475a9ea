// The banks of this visit, in the order they were shown (made, bred,
// opened), for Back and Forward; with the patch selected in each. They last
// through a reload, in the browser's storage for this visit: the newest
// MaxBanks, those of a reasonable size (a bank is 25 kB; a file a hundred
// times that lasts only until the page closes).
import {fromBase64, read, store, toBase64} from './store.js';

const BanksKey = 'orvanel.banks';
export const MaxBanks = 30;
const MaxKeptBytes = 256 * 1024;

/**
 * @typedef {import('./shared.js').Made} Made
 * @typedef {{made: Made, size: number, selected: number}} Visited a bank shown, the size of its file, and
 *   the row selected in it (-1: none)
 */

export class BankHistory {
  constructor() {
    /** @type {Visited[]} */
    this.banks = [];
    /** Where in `banks` the bank shown is; -1 before the first. */
    this.at = -1;
    this.restore();
  }

  /** The bank shown, or null. */
  get current() {
    return this.banks[this.at] ?? null;
  }

  get canGoBack() {
    return this.at > 0;
  }

  get canGoForward() {
    return this.at < this.banks.length - 1;
  }

  /**
   * A new bank is shown: it follows the one shown, and those that came after
   * that one go, as a browser's history goes.
   * @param {Made} made @param {number} size
   */
  add(made, size) {
    this.banks = [...this.banks.slice(0, this.at + 1), {made, size, selected: -1}].slice(-MaxBanks);
    this.at = this.banks.length - 1;
    this.save();
  }

  /** The row selected in the bank shown. @param {number} selected */
  select(selected) {
    const current = this.current;
    if (current === null || current.selected === selected) return;
    current.selected = selected;
    this.save();
  }

  /** The bank `step` away (-1 back, 1 forward), now shown; null where there is none. @param {number} step */
  go(step) {
    const to = this.at + step;
    if (to < 0 || to >= this.banks.length) return null;
    this.at = to;
    this.save();
    return this.banks[to];
  }

  // Those that fit, from the one shown back; a browser that keeps nothing
  // keeps them for as long as the page is open.
  save() {
    let room = 4 * MaxKeptBytes;
    const kept = [];
    for (let i = this.at; i >= 0 && room > 0; --i) {
      const {made, size, selected} = this.banks[i];
      if (made.bytes.length > MaxKeptBytes) continue;
      room -= made.bytes.length;
      kept.unshift({...made, bytes: toBase64(made.bytes), size, selected, shown: i === this.at});
    }
    for (let i = this.at + 1; i < this.banks.length && room > 0; ++i) {
      const {made, size, selected} = this.banks[i];
      if (made.bytes.length > MaxKeptBytes) continue;
      room -= made.bytes.length;
      kept.push({...made, bytes: toBase64(made.bytes), size, selected, shown: false});
    }
    store(BanksKey, kept, 'visit');
  }

  restore() {
    const kept = read(BanksKey, 'visit')?.value;
    if (!Array.isArray(kept)) return;
    for (const each of kept) {
      const bytes = typeof each?.bytes === 'string' ? fromBase64(each.bytes) : null;
      if (bytes === null || typeof each.title !== 'string') continue;
      if (each.shown === true) this.at = this.banks.length;
      this.banks.push({
        made: {
          title: each.title,
          origin: String(each.origin ?? each.title),
          saveName: String(each.saveName ?? ''),
          bytes,
          opened: each.opened === true,
        },
        size: Number.isFinite(each.size) ? each.size : bytes.length,
        selected: Number.isInteger(each.selected) ? each.selected : -1,
      });
    }
    if (this.at < 0) this.at = this.banks.length - 1;
  }
}
