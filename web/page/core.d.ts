// The core as web/bindings.cpp gives it to the page.

/** Bytes the core made: a copy of its own, out of the core's memory. */
type Bytes = Uint8Array<ArrayBuffer>;

/** A bank the core made, or why it made none. */
type Made = {
  seed: string; bytes: Bytes
}|{problem: string};

interface CorePatch {
  /** "temporary", "I11" .. "I88" */
  place: string;
  name: string;
  /** 384 bytes */
  image: Bytes;
}

interface CoreReport {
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
  at: number
}
|{
  kind: 'done';
  at: number
};

/** How a transfer ended: done, or stopped by the user, by the port going away, by a refusal. */
type TransferEnding = 'done'|'interrupted'|'port-gone'|'refused';

/** Messages at the wire's pace: a transfer, its times in milliseconds of performance.now(). */
interface PacedSend {
  next(now: number): TransferStep;
  sent(at: number): void;
  stop(cause: Exclude<TransferEnding, 'done'>, text: string): void;
  sentMessages(): number;
  messageCount(): number;
  ending(): TransferEnding;
  refusal(): string;
  freeAt(): number;
  delete(): void;
}

interface OrvanelCore {
  randomBank(seed: string): Made;
  variations(patch: Uint8Array, amount: number, locks: string[], seed: string): Made;
  lockNames(): string[];
  readFile(bytes: Uint8Array, size: number): CoreReport;
  listedRows(patch: Uint8Array): ListedRow[];
  patchName(patch: Uint8Array): string;
  /** "I11" for slot 0 up to "I88" for slot 63. */
  slotName(slot: number): string;
  /** "1 patch", "64 patches"; `many` "" for `one` and "s". */
  plural(count: number, one: string, many: string): string;
  /** Why this cannot be a patch's name, or "". */
  nameProblem(name: string): string;
  renamed(patch: Uint8Array, name: string): Bytes|null;
  slotsFile(patches: Uint8Array): Bytes|null;
  deviceOfUnit(unit: string): number|null;
  auditionBytes(patch: Uint8Array, device: number): Bytes|null;
  maxFileBytes: number;
  defaultIntervalMs: number;
  PacedSend: new(bytes: Uint8Array, intervalMs: number, notBefore: number) => PacedSend;
}

/** The factory that Emscripten's -sMODULARIZE script defines. */
declare function OrvanelCore(options?: object): Promise<OrvanelCore>;
