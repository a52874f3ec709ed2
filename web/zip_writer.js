// A zip archive of files stored as they are (no compression), for saving
// every extracted file in one download. Little-endian fields at fixed
// offsets, names in UTF-8 (general purpose flag bit 11). Without the zip64
// extension: at most 65535 files, each and the archive under 4 GiB.

const crcTable = new Uint32Array(256);
for (let n = 0; n < 256; ++n) {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  crcTable[n] = c >>> 0;
}

// Bytes read and summed at a time: a few milliseconds of the loop below.
const crcSlice = 1 << 20;
// The page's other work (input, drawing) gets its turn at least this often.
const workMilliseconds = 20;
let workSince = 0;

async function letPageWork() {
  if (performance.now() - workSince < workMilliseconds)
    return;
  await new Promise((resolve) => setTimeout(resolve, 0));
  workSince = performance.now();
}

// The CRC-32 of `bytes`, summed a slice at a time so that the page stays
// responsive over large files and many of them.
async function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (let at = 0; at < bytes.length; at += crcSlice) {
    const end = Math.min(bytes.length, at + crcSlice);
    for (let i = at; i < end; ++i)
      crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    await letPageWork();
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// MS-DOS time and date words of `when`: 2-second steps, years from 1980.
function dosTime(when) {
  return (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1);
}
function dosDate(when) {
  return ((when.getFullYear() - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate();
}

export const zipFileLimit = 0xFFFF;

// files: [{name: text, data: Uint8Array}]. Resolves with a Blob of type
// application/zip, or null when the files need zip64.
export async function zipArchive(files, when = new Date()) {
  if (files.length > zipFileLimit)
    return null;
  const encoder = new TextEncoder();
  const parts = [];
  const central = [];
  // Every file carries the same time.
  const time = dosTime(when);
  const date = dosDate(when);
  let offset = 0;
  for (const file of files) {
    const name = encoder.encode(file.name);
    const crc = await crc32(file.data);
    const size = file.data.length;
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034B50, true);        // local file header signature
    local.setUint16(4, 20, true);                // version needed: 2.0
    local.setUint16(6, 0x0800, true);            // the name is UTF-8
    local.setUint16(8, 0, true);                 // stored
    local.setUint16(10, time, true);
    local.setUint16(12, date, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, size, true); // compressed size
    local.setUint32(22, size, true); // uncompressed size
    local.setUint16(26, name.length, true);
    local.setUint16(28, 0, true);                // no extra field
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014B50, true);        // central directory signature
    entry.setUint16(4, 20, true);                // made by: 2.0
    entry.setUint16(6, 20, true);                // version needed
    entry.setUint16(8, 0x0800, true);
    entry.setUint16(10, 0, true);
    entry.setUint16(12, time, true);
    entry.setUint16(14, date, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, size, true);
    entry.setUint32(24, size, true);
    entry.setUint16(28, name.length, true);
    // 30 extra length, 32 comment length, 34 disk, 36 internal and 38
    // external attributes: all zero.
    entry.setUint32(42, offset, true);           // where the local header is
    parts.push(local, name, file.data);
    central.push(entry, name);
    offset += 30 + name.length + size;
  }
  let centralSize = 0;
  for (const part of central)
    centralSize += part.byteLength;
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054B50, true);            // end of central directory
  end.setUint16(8, files.length, true);          // entries on this disk
  end.setUint16(10, files.length, true);         // entries in all
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);               // where the directory starts
  return new Blob([...parts, ...central, end], { type: 'application/zip' });
}
