// What a bank is made with, as the command line takes it: the Seed field's
// seed (--seed), the amount (--amount), the locks (--keep) and the values
// held (--set). Generate and Variations both read them here. A seed typed is
// used once, by the next bank made, and the field is cleared: a new bank is
// new unless the user asks for one again. The amount says what it does, in
// values changed as measured. The locks are checkboxes in the order `--keep`
// names them, labelled by the panel's sections: the groups of parameters,
// each effect after "Effects", then the tones.
import {byId, element} from './dom.js';
import {HeldSuggestions} from './held_suggestions.js';

export class Recipe {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.core = core;
    this.seedField = byId('seed', HTMLInputElement);
    this.amountField = byId('amount', HTMLInputElement);
    this.amountNote = byId('amount-note', HTMLElement);
    this.locksField = byId('locks', HTMLFieldSetElement);
    this.heldField = byId('held', HTMLTextAreaElement);
    showLocks(this.locksField, core);
    new HeldSuggestions(core, this.heldField);
    this.amountField.addEventListener('input', () => this.showAmount());
    this.showAmount();
  }

  /** The seed typed has made its bank: the next is new. */
  seedUsed() {
    this.seedField.value = '';
  }

  // "each variation changes 20-32 of its 362 values", as measured.
  showAmount() {
    const amount = this.amount();
    const effect = amount === null ? null : this.core.amountEffect(amount);
    let words = 'a whole number from 0 to 100';
    if (effect !== null && amount === 0) {
      words = 'each variation a copy';
    } else if (effect !== null) {
      const afresh = amount === 100 ? ', all drawn afresh' : '';
      words = `each variation changes ${effect.fewest}-${effect.most} of its ${effect.of} values${afresh}`;
    }
    this.amountNote.textContent = words;
  }

  /** Calls `listener` when Enter is pressed in the Seed field. @param {() => void} listener */
  onSeedEnter(listener) {
    this.seedField.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') listener();
    });
  }

  /** The seed as typed; '' for one from the clock. */
  seed() {
    return this.seedField.value.trim();
  }

  /** The amount 0..100 the field holds, or null. */
  amount() {
    const text = this.amountField.value.trim();
    if (!/^\d{1,3}$/.test(text)) return null;
    const amount = Number(text);
    return amount <= 100 ? amount : null;
  }

  /**
   * What Variations and Climb breed with, read as either is pressed: the
   * amount, the parts and the values held, and in words what is held; or,
   * with `refused` (why the patch cannot be bred from, or ''), why not.
   * @param {string} refused
   * @returns {{problem: string} | {amount: number, locks: string[], held: string[], holding: string}}
   */
  breeding(refused) {
    const amount = this.amount();
    if (refused !== '' || amount === null) return {problem: refused || 'The amount is a whole number from 0 to 100.'};
    const locks = this.locks();
    const held = this.held();
    const holds = [...locks.map((lock) => this.core.sectionName(lock)), ...held];
    return {amount, locks, held, holding: holds.length === 0 ? '' : `, holding ${holds.join(', ')}`};
  }

  /** The locks checked, by the names `--keep` takes. @returns {string[]} */
  locks() {
    return [...this.locksField.querySelectorAll('input[name="lock"]')]
        .filter((box) => box instanceof HTMLInputElement && box.checked)
        .map((box) => /** @type {HTMLInputElement} */ (box).value);
  }

  /** What Values held holds: a NAME=VALUE a line, as --set takes them. @returns {string[]} */
  held() {
    return this.heldField.value.split('\n').map((line) => line.trim()).filter((line) => line !== '');
  }
}

/**
 * @param {HTMLFieldSetElement} fieldset
 * @param {OrvanelCore} core
 */
function showLocks(fieldset, core) {
  const names = core.lockNames();
  const tones = names.filter((name) => /^[A-D]$/.test(name));
  const groups = names.filter((name) => !tones.includes(name));
  /** @param {string} name */
  const box = (name) => element(
      'label', {class: 'check'},
      [element('input', {type: 'checkbox', value: name, name: 'lock'}), core.sectionName(name)]);
  fieldset.append(
      element(
          'div', {class: 'lock-group', role: 'group', 'aria-label': 'Parameter groups and effects'}, groups.map(box)),
      element(
          'div', {class: 'lock-group', role: 'group', 'aria-label': 'Tones'},
          [element('span', {class: 'lock-tones', 'aria-hidden': 'true'}, ['Tones']), ...tones.map(box)]),
  );
}
