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
// {name: Uint8Array of the name's bytes, data: Uint8Array}, in the order
// they were written.

importScripts('engine_loading.js');

// The runtime gives up ({aborted: true}) while starting; during a run the
// failing call throws as well, and that run ends as 'crashed'.
var Module = engineModule('gravulon.wasm');
importScripts('gravulon.js');

const notAPicture = 0;     // page_not_a_picture
const outOfMemory = -1;    // page_out_of_memory
const tooLarge = -2;       // page_too_large

// An address in the engine's memory as JavaScript indexes it: the engine's
// memory reaches past 2 GiB, where its 32-bit addresses read as negative.
function address(pointer) {
  return pointer >>> 0;
}

// Copies a text's bytes into the engine's memory, zero-terminated; 0 when
// it has no room for them.
function copyText(bytes) {
  const pointer = address(Module._malloc(bytes.length + 1));
  if (pointer === 0)
    return 0;
  Module.HEAPU8.set(bytes, pointer);
  Module.HEAPU8[pointer + bytes.length] = 0;
  return pointer;
}

// Takes the files the last call wrote out of the engine's memory: each
// copied into an array of its own, to be handed over to the page, then let
// go there.
function takeFiles() {
  const files = [];
  const count = Module._page_file_count();
  for (let i = 0; i < count; ++i) {
    const name = address(Module._page_file_name(i));
    const bytes = address(Module._page_file_bytes(i));
    files.push({
      name: Module.HEAPU8.slice(name, name + Module._page_file_name_length(i)),
      data: Module.HEAPU8.slice(bytes, bytes + Module._page_file_size(i)),
    });
  }
  Module._page_release_files();
  return files;
}

// What the run's files may take in all: files of the engine's memory, and
// the parts of a set that wait in the runtime's file system.
function setRoom(bytes) {
  Module._page_set_room_for_files(bytes);
  Module.setOutputBudget(bytes);
}

// The picture file goes into room the engine gives up to its decoder.
function decode(picture) {
  const bytes = new Uint8Array(picture);
  const pointer = address(Module._page_picture_file(bytes.length));
  if (pointer === 0)
    return outOfMemory;
  Module.HEAPU8.set(bytes, pointer);
  return Module._page_decode_picture();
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

// Whether a set of pictures is open (beginSet).
let setOpen = false;

function lastRunText(textOf, lengthOf) {
  const pointer = address(textOf());
  return Module.HEAPU8.slice(pointer, pointer + lengthOf());
}

function beginSet(password) {
  const passwordPointer = password ? copyText(password) : 0;
  const opened = (!password || passwordPointer !== 0) && Module._page_begin_set(passwordPointer) === 0;
  Module._free(passwordPointer);
  if (!opened)
    return { outcome: 'out_of_memory' };
  setOpen = true;
  return { outcome: 'begun' };
}

// Ends the set: the split files it gathered, whole, and what it misses.
function finishSet(outputBudget) {
  if (!setOpen)
    return { outcome: 'extracted', count: 0, log: new Uint8Array(0), problems: new Uint8Array(0), files: [] };
  setRoom(outputBudget);
  const count = Module._page_finish_set();
  setRoom(Infinity);
  setOpen = false;
  return {
    outcome: 'extracted', count: Math.max(count, 0),
    log: lastRunText(Module._page_log_text, Module._page_log_length),
    problems: lastRunText(Module._page_problems_text, Module._page_problems_length),
    files: takeFiles(),
  };
}

function extract(password, outputBudget) {
  const passwordPointer = password ? copyText(password) : 0;
  if (password && passwordPointer === 0) {
    // The held picture goes too: this worker may take the next picture.
    Module._page_release_picture();
    return { outcome: 'out_of_memory' };
  }
  setRoom(outputBudget);
  const count = Module._page_extract(passwordPointer);
  setRoom(Infinity);
  Module._free(passwordPointer);
  return {
    outcome: 'extracted', count: Math.max(count, 0),
    log: lastRunText(Module._page_log_text, Module._page_log_length),
    problems: lastRunText(Module._page_problems_text, Module._page_problems_length),
    diagnosis: readDiagnosis(), files: takeFiles(),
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
