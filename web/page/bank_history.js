// The banks of this visit, in the order they were shown (made, bred,
// opened), for Back and Forward; with the patch selected in each. The newest
// MaxBanks of them; they last through a reload, in the browser's storage for
// this visit, the newest first as far as a megabyte goes (a bank is 25 kB;
// a file ten times that, or more, lasts only until the page closes).
import {fromBase64, read, store, toBase64} from './store.js';

const BanksKey = 'orvanel.banks';
// Where the user is among them, and the patch selected in each: written on
// each move, without the banks.
const WhereKey = 'orvanel.banks.where';
export const MaxBanks = 30;
const MaxKeptBytes = 256 * 1024;
const MaxKeptAll = 1024 * 1024;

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
    this.saveWhere();
  }

  /** The bank `step` away (-1 back, 1 forward), now shown; null where there is none. @param {number} step */
  go(step) {
    const to = this.at + step;
    if (to < 0 || to >= this.banks.length) return null;
    this.at = to;
    this.saveWhere();
    return this.banks[to];
  }

  // The newest first, as many as there is room for.
  save() {
    let room = MaxKeptAll;
    const kept = this.banks.map(() => '');
    for (let i = this.banks.length - 1; i >= 0; --i) {
      const bytes = this.banks[i].made.bytes;
      if (bytes.length > MaxKeptBytes || bytes.length > room) continue;
      room -= bytes.length;
      kept[i] = toBase64(bytes);
    }
    store(BanksKey, this.banks.map(({made, size}, i) => ({...made, bytes: kept[i], size})), 'visit');
    this.saveWhere();
  }

  saveWhere() {
    store(WhereKey, {at: this.at, selected: this.banks.map((visited) => visited.selected)}, 'visit');
  }

  // What was kept; a bank too large to keep, or that the browser would not
  // keep, lasted only until the page closed, and is left out.
  restore() {
    const kept = read(BanksKey, 'visit')?.value;
    const where = /** @type {{at?: unknown, selected?: unknown}} */ (read(WhereKey, 'visit')?.value ?? {});
    if (!Array.isArray(kept)) return;
    const selected = Array.isArray(where.selected) ? where.selected : [];
    const at = typeof where.at === 'number' ? where.at : kept.length - 1;
    kept.forEach((each, index) => {
      const bytes = typeof each?.bytes === 'string' && each.bytes !== '' ? fromBase64(each.bytes) : null;
      if (bytes === null || typeof each.title !== 'string') return;
      if (index <= at) this.at = this.banks.length;
      this.banks.push({
        made: {
          title: each.title,
          origin: String(each.origin ?? each.title),
          saveName: String(each.saveName ?? ''),
          bytes,
          opened: each.opened === true,
          ...(Array.isArray(each.origins) ? {origins: each.origins.map(String)} : {}),
        },
        size: Number.isFinite(each.size) ? each.size : bytes.length,
        selected: Number.isInteger(selected[index]) ? selected[index] : -1,
      });
    });
  }
}
