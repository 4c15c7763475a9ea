// Play on select: a setting, remembered between visits, under which each
// patch the user moves to in a list (by arrow keys or a click) plays on the
// JD-800 at once, one key a patch. A part of the page that wants it for a
// while (a climb, judged by ear) turns it on with `force`, whatever the box.
import {byId} from './dom.js';
import {read, store} from './store.js';

const PlayKey = 'orvanel.play-on-select';

export class PlayOnSelect {
  constructor() {
    this.box = byId('play-on-select', HTMLInputElement);
    this.box.checked = read(PlayKey)?.value === true;
    this.box.addEventListener('change', () => store(PlayKey, this.box.checked));
    /** Whether a part of the page has it on meanwhile. */
    this.forced = false;
  }

  /** Whether choosing a patch plays it. */
  get on() {
    return this.forced || this.box.checked;
  }

  /** Turns it on, or back to what the box says. @param {boolean} on */
  force(on) {
    this.forced = on;
  }

  /** The user chose a patch: it plays, if this is on. @param {() => void} play */
  chosen(play) {
    if (this.on) play();
  }
}
