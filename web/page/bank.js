// The bank on show: its title, Back and Forward through the banks of this
// visit, what check says of a file that was opened (one line first, the rest
// under Details), and its patches as a list, each with a star that keeps it,
// what it sounds like and, in a climb's round, where it came from and its
// pick's rank.
import {byId, element} from './dom.js';
import {PatchList} from './patch_list.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {object} Surroundings what the selected patch's actions do, and what follows the user's
 *   choosing one in the list
 * @property {() => void} play
 * @property {() => void} keep keeps it, or lets it go (its star)
 * @property {() => void} add keeps it, or leaves it kept (K)
 * @property {() => void} chosen the user chose it in the list
 * @property {(key: string) => boolean} key a key the list does not know (the climb's): whether it was used
 */

export class BankPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.title = byId('bank-title', HTMLElement);
    this.empty = byId('bank-empty', HTMLElement);
    this.report = byId('file-report', HTMLElement);
    this.details = byId('report-details', HTMLDetailsElement);
    this.backButton = byId('bank-back', HTMLButtonElement);
    this.forwardButton = byId('bank-forward', HTMLButtonElement);
    this.list = new PatchList(byId('patches', HTMLElement), 'patch', 'kept', {
      ...shared.rowHandlers('bank', around),
      mark: (index) => {
        shared.select({list: 'bank', index});
        around.keep();
      },
      key: around.key,
    });

    this.backButton.addEventListener('click', () => shared.go(-1));
    this.forwardButton.addEventListener('click', () => shared.go(1));
    shared.on('bank', () => {
      this.title.textContent = shared.bank?.title ?? '';
      this.empty.hidden = true;
      this.showReport();
      this.showList(true);
      this.showHistory();
    });
    shared.on('keepers', () => this.showList());
    shared.on('picks', () => this.showList());
    shared.on('selection', () => {
      // A row shown selected already stays where the user scrolled it.
      if (this.list.selected !== this.selected()) this.list.highlight(this.selected());
    });
  }

  /** Puts the keyboard in the list. */
  focus() {
    this.list.list.focus();
  }

  /** The selected row of this list, or -1. */
  selected() {
    const selection = this.shared.selection;
    return selection?.list === 'bank' ? selection.index : -1;
  }

  showHistory() {
    const history = this.shared.history;
    this.backButton.disabled = !history.canGoBack;
    this.forwardButton.disabled = !history.canGoForward;
    const where = `bank ${history.at + 1} of the ${history.banks.length} of this visit`;
    this.backButton.title = history.canGoBack ? `The bank before this one (${where})` : '';
    this.forwardButton.title = history.canGoForward ? `The bank after this one (${where})` : '';
  }

  showReport() {
    const bank = this.shared.bank;
    this.report.hidden = bank === null || !bank.opened;
    if (bank === null || !bank.opened) return;
    const {summary, lines, faults, faultCount} = bank.report;
    byId('report-summary', HTMLElement).textContent = summary;
    byId('report-lines', HTMLElement).replaceChildren(...lines.map((line) => element('li', {}, [line])));
    byId('report-faults', HTMLElement).replaceChildren(...faults.map((line) => element('li', {}, [line])));
    // The engineer's words are there for who asks: closed for each file.
    this.details.open = false;
    this.report.classList.toggle('has-faults', faultCount !== 0);
  }

  /** @param {boolean} [fromTop] a new bank */
  showList(fromTop = false) {
    const bank = this.shared.bank;
    const keepers = this.shared.keepers;
    const picks = this.shared.picks;
    const rows = bank === null ?
        [] :
        bank.report.patches.map(
            (patch, index) => ({
              slot: patch.place === 'temporary' ? 'temp' : patch.place,
              name: patch.name,
              marked: keepers.find(`${bank.key}:${patch.place}`) >= 0,
              detail: [bank.origins?.[index], this.core.describe(patch.image)].filter(Boolean).join(' · '),
              badge: picks.includes(index) ? String(picks.indexOf(index) + 1) : '',
            }));
    this.list.show(rows, this.selected(), fromTop);
  }
}
