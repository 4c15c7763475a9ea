// Values held, a line at a time with suggestions: as a name is typed, the
// names that Values held takes (from the core, as show prints them); after
// its "=", the values it takes where they are words ("46 Kalimba", or the
// name alone). Add (or Enter) puts the line under the others.
import {byId, element} from './dom.js';

export class HeldSuggestions {
  /** @param {OrvanelCore} core @param {HTMLTextAreaElement} held */
  constructor(core, held) {
    this.core = core;
    this.held = held;
    this.field = byId('held-next', HTMLInputElement);
    this.list = byId('held-names', HTMLDataListElement);
    this.names = core.settableNames();
    // What the list offers now: names after a tone's letter, or one parameter's values.
    this.offered = '';
    this.field.addEventListener('input', () => this.suggest());
    byId('held-add', HTMLFormElement).addEventListener('submit', (event) => {
      event.preventDefault();
      this.add();
    });
    this.suggest();
  }

  suggest() {
    const text = this.field.value;
    const equals = text.indexOf('=');
    const name = equals < 0 ? '' : text.slice(0, equals).trim();
    const tone = /^\s*([A-Da-d]:)/.exec(text)?.[1]?.toUpperCase() ?? '';
    const offer = equals < 0 ? `names ${tone}` : `values ${name}`;
    if (offer === this.offered) return;
    this.offered = offer;
    const options = equals < 0 ? this.names.map((each) => `${tone}${each}=`) :
                                 this.core.wordValues(name).map((value) => `${name}=${value}`);
    this.list.replaceChildren(...options.map((value) => element('option', {value})));
  }

  add() {
    const line = this.field.value.trim();
    if (line === '') return;
    const before = this.held.value.replace(/\s+$/, '');
    this.held.value = before === '' ? line : `${before}\n${line}`;
    this.field.value = '';
    this.suggest();
  }
}
