// The core as web/bindings.cpp and web/transfer_bindings.cpp give it to the
// page; tests/web/core.test.mjs holds it against the core itself.

/** Bytes the core made: a copy of its own, out of the core's memory. */
type Bytes = Uint8Array<ArrayBuffer>;

/** A bank the core made, or why it made none; `held` where a value held cannot hold. */
type Made = {
  seed: string; bytes: Bytes
}|{problem: string, held?: boolean};

interface CorePatch {
  /** "temporary", "I11" .. "I88" */
  place: string;
  name: string;
  /** 384 bytes */
  image: Bytes;
}

interface CoreReport {
  /** In one line, what it writes and whether it may go: "64 patches, I11-I88, for unit 17: ready to send". */
  summary: string;
  /** Of a Standard MIDI File, the SysEx it holds, as it would be sent; null for any other file. */
  sysex: Bytes|null;
  /** What check says of the file, without its name and the lines of its patches. */
  lines: string[];
  /** Each fault as check names it: "message 4, offset 1062: ...". */
  faults: string[];
  faultCount: number;
  patches: CorePatch[];
}

interface ListedRow {
  group: string;
  name: string;
  /** One value, or four: tones A to D. */
  values: string[];
}

type TransferStep =|{
  kind: 'send';
  at: number;
  bytes: Uint8Array
}
|{
  kind: 'wait';
  /** Infinity: until a message comes. */
  at: number
}
|{
  kind: 'done';
  at: number
};

/** What every object of the core's classes has. */
interface CoreObject {
  /** Frees it: the core's memory is not the garbage collector's. */
  delete(): void;
}

/**
 * How a transfer ended, one name an outcome: all went and all took, what was asked for did not come whole, no
 * answer at all, none or not all of what was read back took, or stopped.
 */
type Outcome = 'done'|'incomplete'|'no-answer'|'took-none'|'not-all-took'|'interrupted'|'port-gone'|'refused';

/** Why a transfer was stopped: by the user, by the port going away, by the browser refusing a message. */
type StopCause = Extract<Outcome, 'interrupted'|'port-gone'|'refused'>;

/** One of midi/'s machines, its times in milliseconds of performance.now(). */
interface Transfer extends CoreObject {
  next(now: number): TransferStep;
  sent(at: number): void;
  received(bytes: Uint8Array, at: number): void;
  /** Throws a RangeError, and stops nothing, for a cause it does not know. */
  stop(cause: StopCause, text: string): void;
}

/** Data requests, and the JD-800's answer; what was lost asked again. */
interface Asker extends Transfer {
  ending(): Outcome;
  /**
   * How it ended while the page was `doing` what ("backing up"), `gone` the port that went away, as the command line
   * says it: "stopped while backing up"; "" for done.
   */
  endText(gone: string, doing: string): string;
  /** "patch 23 of 64, 5.0 s left" */
  progress(): string;
  /** The answer as a SysEx file, in address order. */
  answer(): Bytes;
}

type SendJobNews =|{kind: 'sent', text: string}|{
  kind: 'verdicts';
  verdicts: {where: string, verdict: 'taken'|'not-taken'|'no-answer', line: string}[]
}
|{kind: 'resending', text: string};

/** A file to the JD-800, read back and judged part by part. */
interface SendJob extends Transfer {
  /** What happened since it was last asked; "sent 96 messages (25536 bytes) to `port`". */
  takeNews(port: string): SendJobNews[];
  ending(): Outcome;
  /**
   * How it ended, `gone` the port that went away, as the command line says it, with Retry for --retry: "the JD-800
   * holds all that was sent: 64 patches", "stopped after 3 of 96 messages ..."; "" for done with nothing read back.
   */
  endText(gone: string): string;
  /** "patch 23 of 64, 7.7 s left", "reading back: patch 3 of 64, 7.9 s left" */
  progress(): string;
  /** Whether it may have changed what the JD-800 held as `backup` says: a backup taken before it is one only then. */
  mayHaveChanged(backup: Uint8Array): boolean;
  /** What did not take, or gave no answer, as it was sent; null when all took. */
  again(): Bytes|null;
}

interface ClimbCandidate {
  /** 384 bytes */
  image: Bytes;
  /** Where it came from: "1 as it was", "tones of 1 with tone B of 2", "between 1 and 2". */
  origin: string;
  /** What it sounds like: "Kalimba + Syn Saw 2, plucked". */
  description: string;
}

interface ClimbRound {
  /** 1 for the first round. */
  number: number;
  seed: string;
  /** The round as orvanel-bank climb writes it: I11 to I18 and I21 to I28. */
  bytes: Bytes;
  /** 16, for I11 to I18 and I21 to I28 in order. */
  candidates: ClimbCandidate[];
}

/** A round, or why there is none; `held` where a value held cannot hold. The climb is then as it was. */
type ClimbStep = ClimbRound|{problem: string, held?: boolean};

/** A climb and its rounds; a seed "" takes one from the clock. */
interface Climb extends CoreObject {
  /** The first round, from 1 to 3 patches, best first; any climb before is forgotten. */
  start(picks: Uint8Array[], amount: number, locks: string[], held: string[], seed: string): ClimbStep;
  /** The next round, from 1 to 3 candidates of this one (0 to 15), best first. */
  next(picked: number[], seed: string): ClimbStep;
  /** Another round from the picks this one was made from. */
  again(seed: string): ClimbStep;
  /** The round before, byte for byte; null at the first, which stays. */
  back(): ClimbRound|null;
  /** The round now; null before the climb starts. */
  round(): ClimbRound|null;
}

interface Replacement {
  /** "I23", "the internal special setup" */
  where: string;
  /** A patch, with names; or the special setup. */
  patch: boolean;
  /** The patch's name on the JD-800 now. */
  held: string;
  becomes: string;
}

interface OrvanelCore {
  randomBank(seed: string, held: string[]): Made;
  variations(patch: Uint8Array, amount: number, locks: string[], seed: string, held: string[]): Made;
  lockNames(): string[];
  /** A lock or a group by its section on the panel: "midi-tx" is "MIDI Tx". */
  sectionName(lock: string): string;
  /** The names Values held takes, "Patch Name" first, as show prints them. */
  settableNames(): string[];
  /** The values of a parameter (as Values held names it) where they are words: "OFF", "1 Syn Saw 1"; else none. */
  wordValues(name: string): string[];
  /** How many of a patch's values (`of`) a variation at `amount` changes: most `fewest` to `most`. */
  amountEffect(amount: number): {fewest: number, typical: number, most: number, of: number}|null;
  readFile(bytes: Uint8Array, size: number): CoreReport;
  listedRows(patch: Uint8Array): ListedRow[];
  patchName(patch: Uint8Array): string;
  /** "I11" for slot 0 up to "I88" for slot 63. */
  slotName(slot: number): string;
  /** The slot, 0 to 63, of "I11" to "I88" in any case; null for any other text. */
  slotOf(text: string): number|null;
  /** "1 patch", "64 patches"; `many` "" for `one` and "s". */
  plural(count: number, one: string, many: string): string;
  /** Why this cannot be a patch's name, or "". */
  nameProblem(name: string): string;
  renamed(patch: Uint8Array, name: string): Bytes|null;
  slotsFile(patches: Uint8Array): Bytes|null;
  /** Whole patches from slot `first` (0 for I11) on, as orvanel-bank merge --at writes them; null where they do not fit. */
  slotsFileFrom(patches: Uint8Array, first: number): Bytes|null;
  deviceOfUnit(unit: string): number|null;
  auditionBytes(patch: Uint8Array, device: number): Bytes|null;
  /** What a patch sounds like: "Kalimba + Syn Saw 2, plucked"; "" for no patch. */
  describe(patch: Uint8Array): string;
  /** A name of up to 16 characters from what it sounds like: "Kalimba Pluck"; "" for no patch. */
  nameFromSound(patch: Uint8Array): string;
  maxFileBytes: number;
  defaultIntervalMs: number;
  /** What an answer of the JD-800's holds: "the internal special setup and the whole internal bank, 96 messages". */
  received(bytes: Uint8Array): string;
  /** "2026-12-13_10-15-42": `date` in local time, as orvanel-bank names its backups. */
  backupStamp(date: Date): string;
  /** What a valid file replaces in the JD-800's memory: kept through power-off, backed up first. */
  replaced(file: Uint8Array): {what: string, parts: number};
  /**
   * Each part `file` replaces, with its name as `asker` had the JD-800 answer ("" with no asker); neighbours of the
   * same names as one row, "I11 - I88".
   */
  replacements(file: Uint8Array, asker: Asker|null): Replacement[];
  /**
   * Why `asker`'s answer cannot be kept as the backup of what was asked, as the command line says it: "the JD-800's
   * answer is no sound backup: holds nothing for 05 06 00 - 05 08 7F"; or "".
   */
  answerProblem(asker: Asker): string;
  /**
   * Why a kept backup cannot go back, as the command line finds it: a valid file of one unit, writing whole internal
   * patches and the internal special setup alone; its first fault, and how many more; or "".
   */
  backupProblem(bytes: Uint8Array): string;
  /** What a backup puts back, by its patches' names: "64 patches, I11 Tinie Piano to I88 Soft Pad 2". */
  backupHolds(bytes: Uint8Array): string;
  // The classes: `new` where they have a constructor, their objects' methods in `prototype`.
  Transfer: {prototype: Transfer};
  Asker: {
    /** The internal special setup and the internal bank, as orvanel-bank receive --request asks. */
    forMemory(device: number): Asker;
    /** What a valid file replaces. */
    forReplaced(file: Uint8Array, device: number): Asker;
    prototype: Asker;
  };
  Climb: {new(): Climb; prototype: Climb};
  SendJob: {
    /** A valid file, each message to unit `device`; read back from it when asked. */
    new(file: Uint8Array, device: number, intervalMs: number, readBack: boolean): SendJob;
    prototype: SendJob;
  };
}

/** The factory that Emscripten's -sMODULARIZE script defines. */
declare function OrvanelCore(options?: object): Promise<OrvanelCore>;
