// Joined to the end of gravulon.js (emscripten --post-js), inside its scope.
//
// File names reach the in-memory file system byte for byte: the engine's
// names are Windows-1252 bytes, which the runtime would read as UTF-8 and
// mangle (two names could even become one). Each byte becomes one UTF-16 code
// unit of the same value, so every path the engine opens, renames or removes
// is the name it meant; the worker turns names back into bytes.
SYSCALLS.getStr = function (pointer) {
  let text = '';
  for (let at = pointer; HEAPU8[at] !== 0; ++at)
    text += String.fromCharCode(HEAPU8[at]);
  return text;
};

// The files a run writes live in the worker's JavaScript memory, outside the
// WebAssembly memory cap: a budget of bytes written stops a picture whose
// headers promise gigabytes (a long zero stub) the way a full disk would.
// The engine sees a short write, logs it and removes the file.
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

