'use strict';
// The worker of the page's "Cacher un fichier": holds the hiding engine
// compiled to WebAssembly (gravulon_hide.js, gravulon_hide.wasm) and makes
// one file into PNG pictures out of the page's thread. The page starts one
// for each file and ends it once the pictures are handed over, which gives
// all its memory back.
//
// Message in: {name: the file's name, file: ArrayBuffer (handed over),
// password: Uint8Array of Windows-1252 bytes or null, forScreens: whether
// each picture carries its copy for scaled screens}.
// Messages out: {ready: true} once the engine is loaded ({aborted: true}
// instead when it cannot be, or when the engine gives up during the run);
// then {progress: true, written, total} as the pictures are written (first
// with written 0, once the engine knows how many there will be), and last
// {done: true, outcome, pictures} where outcome is 'made',
// 'nothing_to_hide', 'out_of_memory', 'does_not_fit' or 'cannot_write' and
// pictures are {name, data: Uint8Array} in part order.

importScripts('engine_loading.js');

// An allocation past the memory's maximum ends the engine here, and the
// runtime says so ({aborted: true}).
var Module = engineModule('gravulon_hide.wasm');
importScripts('gravulon_hide.js');

const folder = '/made';
const outcomes = { 0: 'nothing_to_hide', '-1': 'out_of_memory', '-2': 'does_not_fit', '-3': 'cannot_write' };

// A copy of `bytes` in the engine's memory, ended by a zero byte; 0 when the
// memory cannot take it.
function engineCopy(bytes) {
  const at = Module._malloc(bytes.length + 1);
  if (at === 0)
    return 0;
  Module.HEAPU8.set(bytes, at >>> 0);
  Module.HEAPU8[(at >>> 0) + bytes.length] = 0;
  return at;
}

// The pictures of the folder in part order (report.pdf2.png before
// report.pdf10.png), each taken out of the file system.
function takePictures() {
  const names = FS.readdir(folder).filter((name) => name !== '.' && name !== '..');
  names.sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
  return names.map((name) => {
    const path = folder + '/' + name;
    const data = FS.readFile(path);
    FS.unlink(path);
    return { name, data };
  });
}

onmessage = (event) => {
  const { name, file, password, forScreens } = event.data;
  FS.mkdir(folder);
  const bytes = new Uint8Array(file);
  const nameAt = engineCopy(new TextEncoder().encode(name));
  const folderAt = engineCopy(new TextEncoder().encode(folder));
  const fileAt = engineCopy(bytes);
  const passwordAt = password === null ? 0 : engineCopy(password);
  if (nameAt === 0 || folderAt === 0 || fileAt === 0 || (password !== null && passwordAt === 0)) {
    postMessage({ done: true, outcome: 'out_of_memory', pictures: [] });
    return;
  }
  const count = Module._page_hide(nameAt, fileAt, bytes.length, passwordAt, folderAt, forScreens ? 1 : 0);
  const pictures = takePictures();
  const outcome = count > 0 ? 'made' : outcomes[count] ?? 'cannot_write';
  const made = count > 0 ? pictures : [];
  postMessage({ done: true, outcome, pictures: made }, made.map((picture) => picture.data.buffer));
};
