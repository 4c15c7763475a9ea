// Send: a bank to the JD-800, as `orvanel-bank send --verify` sends it.
// Before anything is written, the JD-800 is asked for all that the bank
// replaces; the answer, once the core's check finds it whole and no more than
// was asked, is set aside in this browser, and the patches it replaces are
// named as the instrument holds them. On Send it becomes the latest backup
// and the bank goes at the wire's pace, is read back and judged patch by
// patch; a send that changed nothing leaves the latest as it was. Retry sends
// again what did not take; Undo checks the latest backup and puts it back
// the same way, as Send back does any other (backups_panel.js); Back up saves
// the JD-800's memory as a file. With no input from the JD-800 a bank still
// goes, as orvanel-bank send sends it, after a warning that nothing backs it
// up or reads it back. The machines are the core's, and so are the words,
// how a transfer ended among them: the command line's. What it says as a
// transfer goes is shown in transfer_dialog.js's dialog; what is backed up,
// in backups_panel.js's list and its note beside Undo.
import {backupName, Backups, OpenWaitMs} from './backups.js';
import {byId, download} from './dom.js';
import {drive} from './transfer.js';
import {TransferDialog} from './transfer_dialog.js';

/**
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {import('./midi.js').MidiLink} MidiLink
 * @typedef {{name: string, bytes: Uint8Array, faults: number, title?: string, writes?: string}} Outgoing a file
 *   to send, and its faults; the dialog's title, and how the question starts, where not "Send NAME" and "NAME writes"
 * @typedef {{output: MIDIOutput, input: MIDIInput | null, device: number}} Ports no input: nothing is read
 * @typedef {{name: string, bytes: Uint8Array, ports: Ports, title?: string, writes?: string}} Delivery a file, and
 *   the ports and the unit it goes to
 * @typedef {import('./backups.js').Taken} Taken
 * @typedef {import('./backups.js').Backup} Backup
 * @typedef {{delivery: Delivery, backup: Taken | null}} Asked a send, and the backup of what it replaces
 * @typedef {{bank: () => Outgoing | null, midi: MidiLink, device: () => number | null, wire: Wire}} Surroundings
 */

export class SendPanel {
  /** @param {OrvanelCore} core @param {Surroundings} around */
  constructor(core, around) {
    this.core = core;
    this.around = around;
    this.backups = new Backups();

    this.sendBankButton = byId('send-bank', HTMLButtonElement);
    this.backUpButton = byId('back-up', HTMLButtonElement);
    this.status = byId('send-status', HTMLElement);

    /** @type {'bank' | 'link' | ''} what the panel's words speak of */
    this.statusAbout = '';
    /** @type {Asked | null} what Send sends, once its backup is set aside */
    this.confirming = null;
    /** @type {Asked | null} what Retry sends, with the backup of a send that changed nothing */
    this.again = null;
    this.dialog = new TransferDialog({
      send: () => {
        const asked = this.confirming;
        this.confirming = null;
        if (asked !== null) this.guarded(() => this.send(asked, `Sending ${asked.delivery.name}…`));
      },
      retry: () => {
        const again = this.again;
        this.again = null;
        if (again !== null) this.guarded(() => this.send(again, 'Sending once more what did not take…'));
      },
      undo: () => this.guarded(() => this.undo()),
      closed: () => {
        if (this.confirming !== null) this.say('Nothing sent.');
        this.cancel();
      },
    });

    this.sendBankButton.addEventListener('click', () => this.sendBank());
    this.backUpButton.addEventListener('click', () => this.guarded(() => this.backUp()));
    byId('undo', HTMLButtonElement).addEventListener('click', () => this.guarded(() => this.undo()));
  }

  /**
   * Runs `task`; a fault of the page's own ends the transfer, said.
   * @param {() => Promise<void>} task
   */
  async guarded(task) {
    try {
      await task();
    } catch (error) {
      await this.finish(`Nothing more went out: ${String(error)}`);
    }
  }

  /** Whether there is a bank to send; what was said of the one before goes. @param {boolean} there */
  bankShown(there) {
    this.sendBankButton.disabled = !there;
    this.forget('bank');
  }

  /** What was said of `about` goes, as it changed. @param {'bank' | 'link'} about */
  forget(about) {
    if (this.statusAbout === about) this.say('');
  }

  /**
   * The ports and the unit, or null once the panel has said what is missing:
   * an input too where the JD-800 must answer.
   * @param {boolean} answered
   * @returns {Ports | null}
   */
  ports(answered) {
    const {midi, device} = this.around;
    const unit = device();
    if (midi.output === null) {
      this.say(midi.state === 'idle' ? 'Connect MIDI first: press Connect MIDI.' : midi.words, 'link');
    } else if (midi.input === null && answered) {
      this.say(
          'Choose the MIDI input that comes from the JD-800: the page asks the JD-800 what it holds before ' +
              'and after it writes.',
          'link');
    } else if (unit === null) {
      this.say('The unit number is one from 17 to 32, as the JD-800 shows it.', 'link');
    } else {
      return {output: midi.output, input: midi.input, device: unit};
    }
    return null;
  }

  sendBank() {
    const bank = this.around.bank();
    if (bank === null) {
      this.say('Make or open a bank first.', 'bank');
      return;
    }
    this.sendFile(bank);
  }

  /** Sends `outgoing`, as Send bank sends the bank. @param {Outgoing} outgoing */
  sendFile(outgoing) {
    if (outgoing.faults !== 0) {
      this.say(
          `${outgoing.name} has ${
              this.core.plural(outgoing.faults, 'fault', '')}: nothing from it goes to the JD-800.`,
          'bank');
      return;
    }
    const ports = this.ports(false);
    if (ports !== null) {
      const {name, bytes, title, writes} = outgoing;
      this.guarded(() => this.replace({name, bytes, ports, title, writes}));
    }
  }

  async undo() {
    const [latest] = await this.backups.list();
    if (latest === undefined) {
      this.refuse('There is no backup to put back: Send bank takes one before it replaces anything.');
      return;
    }
    await this.putBack(latest);
  }

  /**
   * Puts `backup` back, after the question and a backup of what it replaces,
   * as Send bank sends a bank.
   * @param {Backup} backup
   */
  async putBack(backup) {
    const name = backupName(backup);
    // Kept in this browser, and so open to anything else on this site: it
    // goes back only as a file that the core finds sound.
    const bytes = backup.bytes instanceof Uint8Array ? backup.bytes : new Uint8Array();
    const problem = this.core.backupProblem(bytes);
    if (problem !== '') {
      this.refuse(`${capitalized(name)} cannot go back: ${problem}; nothing sent.`);
      return;
    }
    const ports = this.ports(true);
    if (ports === null) return;
    // Named by what it holds: its patches' names, first and last.
    const before = String(backup.before ?? '');
    await this.replace({
      name,
      bytes,
      ports,
      title: `Put back ${this.core.backupHolds(bytes)}`,
      writes: `${capitalized(name)}${before === '' ? '' : `, taken before ${before} was sent,`} writes`,
    });
  }

  /** Says why nothing goes: in the dialog, when the user is there. @param {string} words */
  refuse(words) {
    if (this.dialog.isOpen) {
      this.finish(words);
    } else {
      this.say(words);
    }
  }

  /**
   * What `delivery` replaces, backed up and named as the JD-800 holds it, for
   * the user to send or not; what replaces nothing that is kept goes at once.
   * @param {Delivery} delivery
   */
  async replace(delivery) {
    const {name, bytes, ports} = delivery;
    this.open(delivery.title ?? `Send ${name}`);
    const replaced = this.core.replaced(bytes);
    if (replaced.parts === 0) {
      await this.send({delivery, backup: null}, `Sending ${name}…`);
      return;
    }
    const what = `${delivery.writes ?? `${name} writes`} ${
        replaced.what}: what the JD-800 holds there now will be replaced.`;
    if (ports.input === null) {
      // As orvanel-bank send goes on with an output alone: said first.
      const rows = this.core.replacements(bytes, null).map((row) => ({...row, held: NotAsked}));
      this.confirming = {delivery, backup: null};
      this.dialog.ask(what, rows, NoInputWords);
      return;
    }
    this.dialog.step('Backing up what the JD-800 holds there…');
    const asker = this.core.Asker.forReplaced(bytes, ports.device);
    /** @type {Taken} */
    let backup;
    /** @type {Replacement[]} */
    let rows;
    try {
      await this.run(asker, ports, () => asker.progress());
      if (asker.ending() !== 'done') {
        this.finish(`${asker.endText(this.gone(ports), 'backing up')}: nothing sent`);
        return;
      }
      const problem = this.core.answerProblem(asker);
      if (problem !== '') {
        this.finish(`${problem}: nothing sent`);
        return;
      }
      rows = this.core.replacements(bytes, asker);
      this.dialog.step('Keeping the backup in this browser…');
      backup = await this.backups.take({taken: Date.now(), before: name, bytes: asker.answer()});
    } finally {
      asker.delete();
    }
    this.confirming = {delivery, backup};
    this.dialog.ask(what, rows, PlanWords[backup.keeping]);
  }

  // A question left unanswered: its backup was never one.
  cancel() {
    const asked = this.confirming;
    this.confirming = null;
    if (asked?.backup) this.backups.drop(asked.backup);
  }

  /**
   * Sends what was asked, reads it back and says of each part whether it
   * took. Its backup, if any, is the latest from the first message on; once
   * the JD-800 is found to hold what it held, it is none again.
   * @param {Asked} asked
   * @param {string} doing
   */
  async send(asked, doing) {
    const {delivery, backup} = asked;
    const {bytes, ports} = delivery;
    this.dialog.sending(doing);
    if (backup !== null) await this.backups.keep(backup);
    const readBack = ports.input !== null;
    const job = new this.core.SendJob(bytes, ports.device, this.core.defaultIntervalMs, readBack);
    const port = ports.output.name ?? 'the MIDI output';
    try {
      await this.run(job, ports, () => {
        for (const news of job.takeNews(port)) this.tell(news, ports);
        return job.progress();
      });
      const changed = backup === null || job.mayHaveChanged(backup.backup.bytes);
      if (backup !== null && !changed) await this.backups.drop(backup);
      const again = job.again();
      // What went again after a send that changed nothing has its backup again.
      this.again = again === null ? null : {delivery: {...delivery, bytes: again}, backup: changed ? null : backup};
      const ended = job.endText(this.gone(ports));
      await this.finish(
          ended !== '' || readBack ? ended : `All of it went to ${port}; with no MIDI input, nothing read it back`);
    } finally {
      job.delete();
    }
  }

  async backUp() {
    const ports = this.ports(true);
    if (ports === null) return;
    this.open('Back up the JD-800');
    this.dialog.step('Asking the JD-800 for its memory…');
    const asker = this.core.Asker.forMemory(ports.device);
    try {
      await this.run(asker, ports, () => asker.progress());
      if (asker.ending() !== 'done') {
        this.finish(`${asker.endText(this.gone(ports), 'backing up')}: nothing saved`);
        return;
      }
      const bytes = asker.answer();
      const name = `jd800-backup-${this.core.backupStamp(new Date())}.syx`;
      download(bytes, name);
      // A backup changes nothing on the JD-800: there is nothing to undo.
      this.finish(`Saved ${name}: ${this.core.received(bytes)}.`, false);
    } finally {
      asker.delete();
    }
  }

  /**
   * Drives `transfer` on the wire, showing `progress` as it goes; Stop stops it.
   * @param {Transfer} transfer
   * @param {Ports} ports
   * @param {() => string} progress
   */
  async run(transfer, ports, progress) {
    const signal = this.dialog.start();
    try {
      await this.around.wire.take(() => drive(transfer, ports.output, {
                                    input: ports.input,
                                    signal,
                                    onStep: () => this.dialog.progress(progress()),
                                  }));
    } finally {
      this.dialog.stopped();
    }
  }

  /** @param {SendJobNews} news @param {Ports} ports */
  tell(news, ports) {
    if (news.kind === 'sent') {
      const port = ports.output.name ?? 'the MIDI output';
      // Where nothing reads it back, how it ended says so.
      const next = ports.input === null ? '' : '; now the JD-800 is asked what it holds';
      this.dialog.sent(`All of it went to ${port}${next}.`, news.text);
    } else if (news.kind === 'verdicts') {
      this.dialog.verdicts(news.verdicts);
    }
  }

  /** The port that went away. @param {Ports} ports */
  gone(ports) {
    const port = ports.output.state === 'disconnected' || ports.input === null ? ports.output : ports.input;
    return port.name ?? 'the MIDI interface';
  }

  /** Opens the dialog afresh for a transfer called `title`. @param {string} title */
  open(title) {
    this.cancel();
    this.again = null;
    this.dialog.open(title);
  }

  /** Over: `words` say how, here and in the dialog. @param {string} words @param {boolean} [undoable] Undo may mend */
  async finish(words, undoable = true) {
    this.dialog.end(words);
    this.say(words);
    const backups = await this.backups.list();
    this.dialog.offer({retry: this.again !== null, undo: undoable && backups.length > 0});
  }

  /** @param {string} words @param {'bank' | 'link' | ''} [about] what they speak of, and go with */
  say(words, about = '') {
    this.status.textContent = words;
    this.statusAbout = about;
  }
}

/** @param {string} words */
const capitalized = (words) => `${words[0].toUpperCase()}${words.slice(1)}`;

// What the question says where no input comes from the JD-800.
const NotAsked = 'not asked';
const NoInputWords = 'No MIDI input from the JD-800 is chosen, so nothing backs up what it holds there now, and ' +
    'nothing reads back what it took: Undo cannot put it back. Choose the input that the JD-800\'s MIDI OUT goes ' +
    'to for both.';

/** What the question says of the backup, by where it is kept. @type {Record<Taken['keeping'], string>} */
const PlanWords = {
  'kept': 'Backed up in this browser: Undo puts it back.',
  'none': 'Backed up for this visit only, as this browser keeps nothing: Undo puts it back until the page is closed.',
  'full': 'Backed up for this visit only, as this browser\'s storage is full: Undo puts it back until the page is ' +
      'closed.',
  'no-answer': `Backed up for this visit only, as this browser's storage did not answer within ${
      OpenWaitMs / 1000} s: Undo puts it back until the page is closed. Send goes on without a stored backup; ` +
      'Cancel sends nothing.',
};
