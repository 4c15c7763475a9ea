// Send keepers: the keepers to the JD-800 from the first slot chosen beside
// the button (I11 to I88), in their order, as `orvanel-bank merge --at` writes
// them, sent as Send bank sends a bank: backed up first, asked, read back.
// Keepers that would run past I88 are refused with words before anything is
// asked.
import {byId} from './dom.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./send.js').Outgoing} Outgoing
 * @typedef {{send: (outgoing: Outgoing) => void}} Surroundings what sends a file, as Send bank does
 */

// I11 to I88.
const BankSlots = 64;

export class SendKeepersPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.around = around;
    this.button = byId('send-keepers', HTMLButtonElement);
    this.slot = byId('keepers-slot', HTMLInputElement);
    this.problem = byId('send-keepers-problem', HTMLElement);
    byId('send-keepers-form', HTMLFormElement).addEventListener('submit', (event) => {
      event.preventDefault();
      this.send();
    });
    this.slot.addEventListener('input', () => {
      this.problem.textContent = '';
    });
    shared.on('keepers', () => this.show());
    this.show();
  }

  show() {
    this.button.disabled = this.shared.keepers.items.length === 0;
    this.problem.textContent = '';
  }

  send() {
    const keepers = this.shared.keepers.items;
    const count = keepers.length;
    if (count === 0) return;
    const first = this.core.slotOf(this.slot.value.trim());
    if (first === null) {
      this.problem.textContent = 'The first slot is one from I11 to I88, as the JD-800 numbers them.';
      return;
    }
    const room = BankSlots - first;
    const keepersText = this.core.plural(count, 'keeper', '');
    if (count > room) {
      this.problem.textContent = `${keepersText} do not fit from ${this.core.slotName(first)} to I88, which ${
          room === 1 ? 'is 1 slot' : `are ${room} slots`}: choose a first slot from I11 to ${
          this.core.slotName(BankSlots - count)}.`;
      return;
    }
    const patches = new Uint8Array(keepers.reduce((size, keeper) => size + keeper.image.length, 0));
    let at = 0;
    for (const keeper of keepers) {
      patches.set(keeper.image, at);
      at += keeper.image.length;
    }
    const bytes = this.core.slotsFileFrom(patches, first);
    if (bytes === null) return;
    this.problem.textContent = '';
    this.around.send({
      name: 'the keepers',
      bytes,
      faults: 0,
      title: 'Send keepers',
      writes: count === 1 ? 'The keeper writes' : `The ${keepersText} write`,
    });
  }
}
