// The page: make or open a bank, look at its patches, hear them on the
// JD-800, breed variations, climb to a sound by ear, gather keepers and send
// banks. The core does every byte; each part of the page is a panel of its
// own, and this wires them together: what they share (shared.js) and the
// few calls one makes of another, given as callbacks.
import {BackupsPanel} from './backups_panel.js';
import {BankPanel} from './bank.js';
import {BreedPanel} from './breed.js';
import {ClimbPanel} from './climb.js';
import {byId} from './dom.js';
import {KeepersPanel} from './keepers_panel.js';
import {MakePanel} from './make.js';
import {MidiPanel} from './midi_panel.js';
import {PatchPanel} from './patch_panel.js';
import {PlayOnSelect} from './play_on_select.js';
import {Recipe} from './recipe.js';
import {SendPanel} from './send.js';
import {SendKeepersPanel} from './send_keepers.js';
import {Shared} from './shared.js';
import {Wire} from './transfer.js';

/** @param {OrvanelCore} core */
function showPage(core) {
  const shared = new Shared(core);
  const recipe = new Recipe(core);
  const midi = new MidiPanel(core);
  const device = () => midi.device();
  // Auditions and sends take the way to the JD-800 in turn.
  const wire = new Wire();
  const patch = new PatchPanel(core, shared, {midi: midi.link, device, wire});
  const play = () => patch.play();
  // Choosing a patch plays it under Play on select, and throughout a climb.
  const playing = new PlayOnSelect();
  const chosen = () => playing.chosen(play);
  const add = () => patch.add();
  const bank = new BankPanel(core, shared, {
    play,
    keep: () => patch.toggleKeep(),
    add,
    chosen,
    key: (key) => climb.key(key),
  });
  new KeepersPanel(core, shared, {play, add, chosen});
  const breed = new BreedPanel(core, shared, recipe, {compare: (partner) => patch.compareWith(partner)});
  const climb = new ClimbPanel(core, shared, recipe, {
    play,
    playOnSelect: (on) => playing.force(on),
    focusList: () => bank.focus(),
    heldProblem: (problem) => breed.say(problem),
  });
  const send = new SendPanel(core, {
    bank: () => shared.bank === null ? null : {
      name: shared.bank.saveName || shared.bank.title,
      bytes: shared.bank.bytes,
      faults: shared.bank.report.faultCount,
    },
    midi: midi.link,
    device,
    wire,
  });
  shared.on('bank', () => send.bankShown(shared.bank !== null));
  midi.onChange(() => {
    patch.linkChanged();
    send.forget('link');
  });
  new SendKeepersPanel(core, shared, {send: (outgoing) => send.sendFile(outgoing)});
  new BackupsPanel(core, {backups: send.backups, sendBack: (backup) => send.guarded(() => send.putBack(backup))});
  new MakePanel(core, shared, recipe, {heldProblem: (problem) => breed.say(problem)});
  // The bank this tab showed before a reload, as it was.
  shared.showLast();
}

async function start() {
  const title = byId('bank-title', HTMLElement);
  try {
    showPage(await OrvanelCore());
  } catch (error) {
    title.textContent = `This browser could not start Orvanel: ${String(error)}`;
    return;
  }
  document.documentElement.dataset.ready = 'true';
  performance.mark('orvanel-ready');
}

start();
