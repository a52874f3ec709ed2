// Joined to the end of gravulon.js (emscripten --post-js), inside its scope.
//
// The engine's files are kept in its own memory (engine/files_in_memory.h);
// the runtime's in-memory file system only holds the temporary files of the
// parts a set of pictures keeps aside. Paths reach it byte for byte all the
// same: the engine's names are Windows-1252 bytes, which the runtime would
// read as UTF-8 and mangle. Each byte becomes one UTF-16 code unit of the
// same value, so every path the engine opens is the name it meant.
SYSCALLS.getStr = function (pointer) {
  let text = '';
  for (let at = pointer; HEAPU8[at] !== 0; ++at)
    text += String.fromCharCode(HEAPU8[at]);
  return text;
};

// Those temporary files live in the worker's JavaScript memory, outside the
// WebAssembly memory cap: a budget of bytes written stops them the way a
// full disk would, as the engine's own files are stopped. The engine sees a
// short write and gives up the file.
const noSpaceLeft = 51;  // ENOSPC in the runtime's (WASI) numbering
let outputBudget = Infinity;
const writeWithoutBudget = FS.write;
FS.write = function (stream, buffer, offset, length, position, canOwn) {
  if (length > outputBudget)
    throw new FS.ErrnoError(noSpaceLeft);
  const written = writeWithoutBudget.call(FS, stream, buffer, offset, length, position, canOwn);
  outputBudget -= written;
  return written;
};
Module['setOutputBudget'] = function (bytes) {
  outputBudget = bytes;
};

