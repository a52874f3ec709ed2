// Windows-1252, the code page of the engine's names, log and passwords.
const decoder = new TextDecoder('windows-1252');

export function fromCp1252(bytes) {
  return decoder.decode(bytes);
}

// Each character's byte; a character the code page lacks becomes '?', as the
// system's ANSI conversion of a typed text makes it.
let byteOf = null;
export function toCp1252(text) {
  if (byteOf === null) {
    byteOf = new Map();
    for (let b = 0; b < 256; ++b)
      byteOf.set(decoder.decode(Uint8Array.of(b)), b);
  }
  const bytes = [];
  for (const character of text)
    bytes.push(byteOf.has(character) ? byteOf.get(character) : 0x3F);
  return Uint8Array.from(bytes);
}
