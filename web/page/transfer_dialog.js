// The dialog a transfer runs in: its title, the step under way and how far
// it has gone, the question before a send (what it replaces, named as the
// JD-800 holds it, and where its backup is kept), what was sent and each
// part's verdict, and how it ended, with the buttons that may follow: Send,
// Stop, Retry, Undo, Close. The panel that runs the transfer says what to
// show; the buttons call it back.
import {byId, element} from './dom.js';

/**
 * @typedef {{send: () => void, retry: () => void, undo: () => void, closed: () => void}} Answers what the
 *   buttons do, and what follows the dialog's closing (by Close, Cancel or Escape)
 * @typedef {'send' | 'stop' | 'retry' | 'undo' | 'close'} Button
 */

export class TransferDialog {
  /** @param {Answers} answers */
  constructor(answers) {
    this.dialog = byId('transfer', HTMLDialogElement);
    this.title = byId('transfer-title', HTMLElement);
    this.stepText = byId('transfer-step', HTMLElement);
    this.progressText = byId('transfer-progress', HTMLElement);
    this.plan = byId('transfer-plan', HTMLElement);
    this.planWhat = byId('plan-what', HTMLElement);
    this.planRows = byId('plan-rows', HTMLTableSectionElement);
    this.planBackup = byId('plan-backup', HTMLElement);
    this.sentBox = byId('transfer-sent-box', HTMLElement);
    this.sentText = byId('transfer-sent', HTMLElement);
    this.sentDetails = byId('transfer-sent-details', HTMLElement);
    this.verdictList = byId('transfer-verdicts', HTMLElement);
    this.outcome = byId('transfer-outcome', HTMLElement);
    /** @type {Record<Button, HTMLButtonElement>} */
    this.buttons = {
      send: byId('transfer-send', HTMLButtonElement),
      stop: byId('transfer-stop', HTMLButtonElement),
      retry: byId('transfer-retry', HTMLButtonElement),
      undo: byId('transfer-undo', HTMLButtonElement),
      close: byId('transfer-close', HTMLButtonElement),
    };
    /** @type {AbortController | null} the transfer under way */
    this.stopper = null;
    /** @type {Map<string, string>} each part's verdict, by where */
    this.lines = new Map();

    this.buttons.send.addEventListener('click', () => answers.send());
    this.buttons.stop.addEventListener('click', () => this.stopper?.abort());
    this.buttons.retry.addEventListener('click', () => answers.retry());
    this.buttons.undo.addEventListener('click', () => answers.undo());
    this.buttons.close.addEventListener('click', () => this.dialog.close());
    // Escape closes, as Close does, but never under a transfer: Stop stops it.
    this.dialog.addEventListener('cancel', (event) => {
      if (this.stopper !== null) event.preventDefault();
    });
    this.dialog.addEventListener('close', () => answers.closed());
  }

  /** Whether the user is in the dialog. */
  get isOpen() {
    return this.dialog.open;
  }

  /** Opens the dialog afresh for a transfer called `title`. @param {string} title */
  open(title) {
    this.title.textContent = title;
    this.plan.hidden = true;
    this.lines.clear();
    for (const text of [this.stepText, this.progressText, this.sentText, this.outcome]) text.textContent = '';
    this.sentBox.hidden = true;
    this.verdictList.replaceChildren();
    this.planRows.replaceChildren();
    if (!this.dialog.open) this.dialog.showModal();
  }

  /** @param {string} text */
  step(text) {
    this.stepText.textContent = text;
  }

  /** A transfer starts: Stop stops it, and Escape leaves it be. @returns {AbortSignal} what Stop aborts */
  start() {
    const stopper = new AbortController();
    this.stopper = stopper;
    this.show(['stop']);
    return stopper.signal;
  }

  /** How far the transfer under way has gone. @param {string} text */
  progress(text) {
    this.progressText.textContent = text;
  }

  /** The transfer is over: Stop has nothing to stop. */
  stopped() {
    this.stopper = null;
    this.progressText.textContent = '';
  }

  /**
   * Asks whether to send: `what` is replaced, each part as the JD-800 holds
   * it now and as it would become, and `backup` says where its backup is.
   * @param {string} what
   * @param {Replacement[]} rows
   * @param {string} backup
   */
  ask(what, rows, backup) {
    this.planWhat.textContent = what;
    this.planRows.replaceChildren(...rows.map(
        (row) => element('tr', {}, !row.patch ? [element('th', {scope: 'row', colspan: '4'}, [row.where])] : [
          element('th', {scope: 'row'}, [row.where]),
          element('td', {class: 'name'}, [row.held]),
          element('td', {class: 'becomes'}, ['becomes']),
          element('td', {class: 'name'}, [row.becomes]),
        ])));
    this.planBackup.textContent = backup;
    this.step('');
    this.plan.hidden = false;
    this.show(['send', 'close'], 'Cancel');
    this.buttons.send.focus();
  }

  /** The question is answered: `doing` goes on. @param {string} doing */
  sending(doing) {
    this.plan.hidden = true;
    this.step(doing);
  }

  /**
   * @param {string} text what has been sent, and where
   * @param {string} details the figures of it, for who asks: "96 messages (25536 bytes)"
   */
  sent(text, details) {
    this.sentText.textContent = text;
    this.sentDetails.textContent = details;
    this.sentBox.hidden = false;
  }

  /** Each part's verdict, the latest for each place. @param {{where: string, line: string}[]} verdicts */
  verdicts(verdicts) {
    for (const verdict of verdicts) this.lines.set(verdict.where, verdict.line);
    this.verdictList.replaceChildren(...[...this.lines.values()].map((line) => element('li', {}, [line])));
  }

  /** The transfer is over: `words` say how. @param {string} words */
  end(words) {
    this.step('');
    this.outcome.textContent = words;
  }

  /**
   * What may follow the end: Retry where a retry can mend, Undo where there
   * is a backup to put back, and Close. Enter goes on where a retry can
   * mend; otherwise it closes, and undoes nothing.
   * @param {{retry: boolean, undo: boolean}} offered
   */
  offer(offered) {
    /** @type {Button[]} */
    const shown = offered.retry ? ['retry'] : [];
    if (offered.undo) shown.push('undo');
    this.show([...shown, 'close']);
    (offered.retry ? this.buttons.retry : this.buttons.close).focus();
  }

  /**
   * @param {Button[]} shown
   * @param {string} [closeWords] what Close is called
   */
  show(shown, closeWords = 'Close') {
    for (const [name, button] of Object.entries(this.buttons)) {
      button.hidden = !shown.includes(/** @type {Button} */ (name));
    }
    this.buttons.close.textContent = closeWords;
  }
}
