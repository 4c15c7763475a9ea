// Backups: every backup this browser keeps, the newest first, one row each:
// when it was taken, what it holds (the JD-800's names of its patches, first
// and last) and what replaced it. Send back puts one back, with the same
// backup first and read-back as a send (send.js's putBack); Save writes it as
// a file. One that the core does not find sound says why, and does not go.
// The list is shown or hidden by a button beside the heading, as the user
// last left it: shown, it takes room that the patch's parameters would have.
// The note beside Undo, in the Send panel, says what Undo would put back and
// where the backups are kept.
import {backupName, OpenWaitMs} from './backups.js';
import {byId, download, element} from './dom.js';
import {store, stored} from './store.js';

const ShownKey = 'orvanel.backups.shown';

/**
 * @typedef {import('./backups.js').Backups} Backups
 * @typedef {import('./backups.js').Backup} Backup
 * @typedef {{backups: Backups, sendBack: (backup: Backup) => void}} Surroundings where the backups are kept, and
 *   what puts one back
 */

export class BackupsPanel {
  /** @param {OrvanelCore} core @param {Surroundings} around */
  constructor(core, around) {
    this.core = core;
    this.around = around;
    this.list = byId('backup-list', HTMLOListElement);
    this.hint = byId('backups-hint', HTMLElement);
    this.status = byId('backups-status', HTMLElement);
    this.note = byId('backups-note', HTMLElement);
    this.shownButton = byId('backups-shown', HTMLButtonElement);
    this.section = /** @type {HTMLElement} */ (this.list.closest('section'));
    this.shown = stored(ShownKey, /** @type {unknown} */ (false)) === true;
    this.shownButton.addEventListener('click', () => {
      this.shown = !this.shown;
      store(ShownKey, this.shown);
      this.showList();
    });
    around.backups.onChange(() => this.show());
    this.show();
  }

  async show() {
    const backups = await this.around.backups.list();
    this.hint.textContent = backups.length === 0 ?
        'Send bank backs up what it replaces on the JD-800, first: each backup is listed here.' :
        `${this.core.plural(backups.length, 'backup', '')}, the newest first: Undo puts back the first.`;
    this.list.replaceChildren(...backups.map((backup, index) => this.row(backup, index)));
    // The newest, which has just come, is in view.
    this.list.scrollTop = 0;
    this.shownButton.hidden = backups.length === 0;
    this.showList();
    this.showNote(backups);
  }

  /** @param {Backup[]} backups the newest first */
  showNote(backups) {
    const latest = backups[0];
    const storage = this.around.backups.storage;
    const visit = storage === 'none'      ? 'for this visit only, as this browser keeps nothing' :
        storage === 'no-answer' ? `for this visit only, as this browser's storage did not answer within ${
                                      OpenWaitMs / 1000} s` :
                                  '';
    if (latest === undefined) {
      this.note.textContent = visit === '' ? 'Send bank backs up in this browser what it replaces, first.' :
                                             `Send bank backs up what it replaces, first: ${visit}.`;
      return;
    }
    const taken = new Date(latest.taken);
    const when = Number.isNaN(taken.getTime()) ? '' : `, backed up ${taken.toLocaleString()}`;
    this.note.textContent = `Undo puts back what the JD-800 held before ${String(latest.before)}${when}; ${
        this.core.plural(backups.length, 'backup', '')}${visit === '' ? ' in this browser' : `, ${visit}`}.`;
  }

  showList() {
    this.list.hidden = !this.shown;
    this.section.classList.toggle('listing', this.shown && this.list.childElementCount > 0);
    this.shownButton.textContent = this.shown ? 'Hide' : 'Show';
    this.shownButton.setAttribute('aria-expanded', String(this.shown));
  }

  /** @param {Backup} backup @param {number} index */
  row(backup, index) {
    const bytes = backup.bytes instanceof Uint8Array ? backup.bytes : new Uint8Array();
    const problem = this.core.backupProblem(bytes);
    const taken = new Date(backup.taken);
    const when = Number.isNaN(taken.getTime()) ? 'Taken at a time not known' : taken.toLocaleString();
    const before = String(backup.before ?? '');
    const id = `backup-${index}`;
    const sendBack = element('button', {type: 'button', 'aria-describedby': id}, ['Send back']);
    const save = element('button', {type: 'button', 'aria-describedby': id}, ['Save']);
    sendBack.addEventListener('click', () => this.around.sendBack(backup));
    save.addEventListener('click', () => this.save(backup, bytes));
    if (problem !== '') sendBack.disabled = true;
    return element('li', {class: 'backup'}, [
      element('div', {id, class: 'backup-what'}, [
        element('p', {class: 'backup-when'}, [when]),
        element('p', {class: 'backup-held'}, [`Held ${this.core.backupHolds(bytes)}`]),
        ...(before === '' ? [] : [element('p', {class: 'backup-replaced'}, [`Replaced by ${before}`])]),
        ...(problem === '' ? [] : [element('p', {class: 'problem'}, [`Cannot go back: ${problem}.`])]),
      ]),
      element('div', {class: 'backup-tools'}, [sendBack, save]),
    ]);
  }

  /** Writes `backup` as a file, named by when it was taken. @param {Backup} backup @param {Uint8Array} bytes */
  save(backup, bytes) {
    const taken = new Date(backup.taken);
    const stamp = this.core.backupStamp(Number.isNaN(taken.getTime()) ? new Date() : taken);
    const name = `jd800-backup-${stamp}.syx`;
    download(Uint8Array.from(bytes), name);
    this.status.textContent = `Saved ${name}: ${backupName(backup)}, which holds ${this.core.backupHolds(bytes)}.`;
  }
}
