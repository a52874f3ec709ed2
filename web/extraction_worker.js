'use strict';
// The page's worker: holds the engine and the picture decoders compiled to
// WebAssembly (gravulon.js, gravulon.wasm) and takes one picture at a time
// out of the page's thread, so a long picture never freezes the page and one
// that breaks the engine only ends this worker.
//
// Messages in: {beginSet: true, password} opens a set of pictures (one
// choice or drop: split files are gathered across its pictures), answered
// {done: true, outcome: 'begun'}; {finishSet: true, outputBudget} ends it,
// answered as a picture is, with the split files; and one per picture:
//   {picture: ArrayBuffer (the file's bytes, handed over), password:
//    Uint8Array of Windows-1252 bytes or null, coloursRequired: boolean,
//    outputBudget: bytes the run may write}
// Messages out: {ready: true} once, when the engine is loaded ({aborted:
// true} instead when it cannot be); then for each
// picture {decoded: true} when the picture has been read, and last
//   {done: true, outcome, count, log, files}
// where outcome is 'extracted', 'not_a_picture', 'no_colours',
// 'out_of_memory', 'too_large' (with the claimed width and height) or
// 'crashed' (the engine gave up: the page replaces this worker), memoryBytes what the engine's memory has grown to, log is the
// engine's log as Windows-1252 bytes, diagnosis why no file came out (see
// readDiagnosis), problems the files not given whole
// (a line each, Windows-1252 bytes) and files are
// {name: Uint8Array of the name's bytes, data: Uint8Array}, in the order the
// folder lists them.

importScripts('engine_loading.js');

var Module = {
  print() {},
  printErr() {},
  onRuntimeInitialized() {
    // The run's folders are the engine's alone: the permission checks of
    // every lookup, create and rename (a good share of writing thousands of
    // small files) guard nothing here.
    FS.ignorePermissions = true;
    postMessage({ ready: true });
  },
  instantiateWasm: engineLoader('gravulon.wasm'),
  // The runtime gave up while starting; during a run the failing call throws
  // as well, and that run ends as 'crashed'.
  onAbort() {
    postMessage({ aborted: true });
  },
};
importScripts('gravulon.js');

const notAPicture = 0;     // page_not_a_picture
const outOfMemory = -1;    // page_out_of_memory
const tooLarge = -2;       // page_too_large
let runNumber = 0;

// An address in the engine's memory as JavaScript indexes it: the engine's
// memory reaches past 2 GiB, where its 32-bit addresses read as negative.
function address(pointer) {
  return pointer >>> 0;
}

// Copies bytes into the engine's memory; 0 when it has no room for them.
function copyIn(bytes, withTerminator) {
  const pointer = address(Module._malloc(bytes.length + (withTerminator ? 1 : 0)));
  if (pointer === 0)
    return 0;
  Module.HEAPU8.set(bytes, pointer);
  if (withTerminator)
    Module.HEAPU8[pointer + bytes.length] = 0;
  return pointer;
}

// Names in the file system are one code unit per byte (file_system_limits.js).
function nameBytes(name) {
  const bytes = new Uint8Array(name.length);
  for (let i = 0; i < name.length; ++i)
    bytes[i] = name.charCodeAt(i);
  return bytes;
}

// Takes every file of the run's folder out of the file system, and the
// folder with them.
function collectFiles(folder) {
  const files = [];
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..')
      continue;
    const path = folder + '/' + name;
    if (FS.isFile(FS.stat(path).mode))
      files.push({ name: nameBytes(name), data: FS.readFile(path) });
    FS.unlink(path);
  }
  FS.rmdir(folder);
  return files;
}

function decode(picture) {
  const bytes = new Uint8Array(picture);
  const pointer = copyIn(bytes, false);
  if (pointer === 0)
    return outOfMemory;
  const channels = Module._page_decode_picture(pointer, bytes.length);
  Module._free(pointer);
  return channels;
}

// The engine's PageDiagnosis: six 32-bit fields in order.
function readDiagnosis() {
  const at = address(Module._page_diagnosis()) / 4;
  const field = (i) => Module.HEAPU32[at + i];
  return {
    jpeg: field(0) !== 0, tooSmall: field(1) !== 0, width: field(2), height: field(3),
    encipheredRects: field(4), zoomPercent: field(5),
  };
}

// Takes the files the last run wrote out of a set's folder, which also
// holds the staged file of a split file still growing.
function collectWritten(folder) {
  const files = [];
  const names = lastRunText(Module._page_written_text, Module._page_written_length);
  let start = 0;
  for (let end = names.indexOf(10); end !== -1; start = end + 1, end = names.indexOf(10, start)) {
    const name = names.subarray(start, end);
    const path = folder + '/' + String.fromCharCode(...name);
    files.push({ name: name.slice(), data: FS.readFile(path) });
    FS.unlink(path);
  }
  return files;
}

// The folder of the set of pictures open (beginSet), or null.
let setFolder = null;

function lastRunText(textOf, lengthOf) {
  const pointer = address(textOf());
  return Module.HEAPU8.slice(pointer, pointer + lengthOf());
}

function beginSet(password) {
  const folder = '/set' + ++runNumber;
  FS.mkdir(folder);
  const passwordPointer = password ? copyIn(password, true) : 0;
  const folderPointer = copyIn(nameBytes(folder), true);
  const opened = (!password || passwordPointer !== 0) && folderPointer !== 0 &&
                 Module._page_begin_set(passwordPointer, folderPointer) === 0;
  Module._free(passwordPointer);
  Module._free(folderPointer);
  if (!opened) {
    FS.rmdir(folder);
    return { outcome: 'out_of_memory' };
  }
  setFolder = folder;
  return { outcome: 'begun' };
}

// Ends the set: the split files it gathered, whole, and what it misses.
function finishSet(outputBudget) {
  if (setFolder === null)
    return { outcome: 'extracted', count: 0, log: new Uint8Array(0), problems: new Uint8Array(0), files: [] };
  Module.setOutputBudget(outputBudget);
  const count = Module._page_finish_set();
  Module.setOutputBudget(Infinity);
  const folder = setFolder;
  setFolder = null;
  return {
    outcome: 'extracted', count: Math.max(count, 0),
    log: lastRunText(Module._page_log_text, Module._page_log_length),
    problems: lastRunText(Module._page_problems_text, Module._page_problems_length),
    files: collectFiles(folder),
  };
}

function extract(password, outputBudget) {
  const folder = setFolder ?? '/run' + ++runNumber;
  if (setFolder === null)
    FS.mkdir(folder);
  const passwordPointer = password ? copyIn(password, true) : 0;
  const folderPointer = copyIn(nameBytes(folder), true);
  if ((password && passwordPointer === 0) || folderPointer === 0) {
    // Whichever copy was made, the held picture and the folder go too: this
    // worker may take the next picture.
    Module._free(passwordPointer);
    Module._free(folderPointer);
    Module._page_release_picture();
    if (setFolder === null)
      FS.rmdir(folder);
    return { outcome: 'out_of_memory' };
  }
  Module.setOutputBudget(outputBudget);
  const count = Module._page_extract(passwordPointer, folderPointer);
  Module.setOutputBudget(Infinity);
  Module._free(passwordPointer);
  Module._free(folderPointer);
  return {
    outcome: 'extracted', count: Math.max(count, 0),
    log: lastRunText(Module._page_log_text, Module._page_log_length),
    problems: lastRunText(Module._page_problems_text, Module._page_problems_length),
    diagnosis: readDiagnosis(), files: folder === setFolder ? collectWritten(folder) : collectFiles(folder),
  };
}

function takeOut(request) {
  if (request.beginSet)
    return beginSet(request.password);
  if (request.finishSet)
    return finishSet(request.outputBudget);
  const channels = decode(request.picture);
  if (channels === notAPicture)
    return { outcome: 'not_a_picture' };
  if (channels === outOfMemory)
    return { outcome: 'out_of_memory' };
  if (channels === tooLarge)
    return { outcome: 'too_large', width: Module._page_claimed_width() >>> 0,
             height: Module._page_claimed_height() >>> 0 };
  if (request.coloursRequired && channels <= 2) {
    Module._page_release_picture();
    return { outcome: 'no_colours' };
  }
  postMessage({ decoded: true });
  return extract(request.password, request.outputBudget);
}

onmessage = (event) => {
  let result;
  try {
    result = takeOut(event.data);
  } catch (error) {
    result = { outcome: 'crashed', reason: String(error) };
  }
  result.done = true;
  result.memoryBytes = Module.HEAPU8 ? Module.HEAPU8.length : 0;
  const transfer = [];
  if (result.log)
    transfer.push(result.log.buffer, result.problems.buffer);
  for (const file of result.files || [])
    transfer.push(file.data.buffer);
  postMessage(result, transfer);
};
