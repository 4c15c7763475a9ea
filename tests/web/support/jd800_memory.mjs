// The JD-800's memory as the tests read it: where its areas lie, and what a
// SysEx file writes there.

export const SpecialSetupAddress = 4 * 16384;
export const SpecialSetupSize = 5378;
export const BankAddress = 5 * 16384;
export const PatchSize = 384;
export const BankSize = 64 * PatchSize;

/** "I11" .. "I88" for slot 0 .. 63. @param {number} slot */
export const slotName = (slot) => `I${Math.floor(slot / 8) + 1}${(slot % 8) + 1}`;

/**
 * Each data set (DT1) of `file`: where it writes, and what.
 * @param {Uint8Array} file
 */
export function dataSets(file) {
  /** @type {{address: number, data: Uint8Array}[]} */
  const sets = [];
  for (let start = file.indexOf(0xf0); start >= 0; start = file.indexOf(0xf0, start + 1)) {
    const end = file.indexOf(0xf7, start);
    if (end < 0) break;
    if (file[start + 4] === 0x12) {
      const address = file[start + 5] * 16384 + file[start + 6] * 128 + file[start + 7];
      sets.push({ address, data: file.slice(start + 8, end - 1) });
    }
  }
  return sets;
}

/**
 * What `file` writes from `address` on, `size` bytes; 0 where it writes nothing.
 * @param {Uint8Array} file @param {number} address @param {number} size
 */
export function written(file, address, size) {
  const bytes = new Uint8Array(size);
  for (const set of dataSets(file)) {
    set.data.forEach((value, i) => {
      const at = set.address + i - address;
      if (at >= 0 && at < size) bytes[at] = value;
    });
  }
  return bytes;
}

/**
 * A bank image, 64 patches, each renamed: what an owner's JD-800 holds.
 * @param {Uint8Array} bank @param {(slot: number) => string} name
 */
export function renamed(bank, name) {
  const image = bank.slice();
  for (let slot = 0; slot < 64; ++slot) {
    const text = name(slot).padEnd(16, ' ');
    for (let i = 0; i < 16; ++i) image[slot * PatchSize + i] = text.charCodeAt(i);
  }
  return image;
}

/**
 * A data set (DT1) that writes `data` from `address` on, to unit `device`
 * (hex 10 is unit 17), with its checksum.
 * @param {number} address @param {ArrayLike<number>} data @param {number} [device]
 */
export function dt1(address, data, device = 0x10) {
  const where = [(address >> 14) & 0x7f, (address >> 7) & 0x7f, address & 0x7f];
  const sum = [...where, ...Array.from(data)].reduce((a, b) => a + b, 0);
  return [0xf0, 0x41, device, 0x3d, 0x12, ...where, ...Array.from(data), (128 - (sum % 128)) % 128, 0xf7];
}
