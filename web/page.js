// The page: pictures come from the file chooser, from files dropped anywhere
// on the page or from a pasted image (Ctrl+V anywhere); each goes, as the
// bytes of its file, to the engine in the worker, and every file it gives
// back becomes a download link. Nothing leaves the machine.
import { fromCp1252, toCp1252 } from './cp1252.js';
import { extractionReport, status } from './status_texts.js';
import { zipArchive } from './zip_writer.js';

// What the files of one action (a choice, a drop, a paste) may take in all:
// a picture of lying headers (a zero stub of gigabytes), or many pictures,
// meet a full disk instead of taking the tab's memory.
const outputBudget = 512 * 1024 * 1024;
// A worker whose engine grew its memory past this is replaced after the run,
// so one large picture does not hold the memory for the rest of the visit.
const memoryKeptAtMost = 256 * 1024 * 1024;
// A picture file the engine's memory (1 GiB, which must also hold the
// pixels) could never take is not read at all.
const pictureFileAtMost = 512 * 1024 * 1024;
const engineMissing = 'Le moteur d\'extraction n\'a pas pu être chargé';
const archiveName = 'gravulon.zip';

const password = document.getElementById('password');
const chooser = document.getElementById('pictures');
const statusLine = document.getElementById('status');
const logView = document.getElementById('log');
const fileList = document.getElementById('files');
const saveAll = document.getElementById('save-all');
const archiveLink = document.getElementById('archive');

// The extracted files of the last action, by name: a later picture's file of
// the same name takes the place of the earlier one, as it would on disk.
const extracted = new Map();

function setStatus(text) {
  statusLine.textContent = text;
}

// The password as the desktop program reads its field: the whole text, or
// none when the field is empty.
function readPassword() {
  return password.value === '' ? null : toCp1252(password.value);
}

// --- The engine's worker -------------------------------------------------

let engine = null;

function startEngine() {
  const worker = new Worker('extraction_worker.js');
  const ready = new Promise((resolve, reject) => {
    worker.addEventListener('message', (event) => {
      if (event.data.ready)
        resolve();
      else if (event.data.aborted)
        reject();
    });
    worker.addEventListener('error', reject);
  });
  // A worker that cannot load is found out by the next run, which says so.
  ready.catch(() => {});
  engine = { worker, ready };
}

function replaceEngine() {
  engine.worker.terminate();
  startEngine();
}

// Runs one picture; `onDecoded` is called once the picture has been read.
// Resolves with the worker's result; a worker that failed is replaced.
async function runEngine(request, onDecoded) {
  if (engine === null)
    startEngine();
  const { worker, ready } = engine;
  try {
    await ready;
  } catch {
    // The next picture tries a worker of its own, once the engine may be
    // there.
    engine.worker.terminate();
    engine = null;
    return { outcome: 'engine_missing' };
  }
  const result = await new Promise((resolve) => {
    const onMessage = (event) => {
      if (event.data.decoded)
        onDecoded();
      else if (event.data.done)
        finish(event.data);
    };
    const onError = (event) => {
      event.preventDefault();
      finish({ outcome: 'crashed' });
    };
    function finish(data) {
      worker.removeEventListener('message', onMessage);
      worker.removeEventListener('error', onError);
      resolve(data);
    }
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
    worker.postMessage({ ...request, outputBudget: outputBudget - keptBytes() },
                       [request.picture]);
  });
  if (result.outcome === 'crashed' || result.memoryBytes > memoryKeptAtMost)
    replaceEngine();
  return result;
}

// --- Results -------------------------------------------------------------

function keptBytes() {
  let bytes = 0;
  for (const file of extracted.values())
    bytes += file.data.length;
  return bytes;
}

// The archive link stands for the files listed when it was made: it goes
// as soon as they change.
function dropArchive() {
  if (archiveLink.hidden)
    return;
  URL.revokeObjectURL(archiveLink.href);
  archiveLink.removeAttribute('href');
  archiveLink.hidden = true;
}

function clearResults() {
  for (const file of extracted.values())
    URL.revokeObjectURL(file.url);
  extracted.clear();
  dropArchive();
  fileList.replaceChildren();
  logView.textContent = '';
  saveAll.disabled = true;
}

function showFiles() {
  const items = [];
  for (const file of extracted.values()) {
    const link = document.createElement('a');
    link.href = file.url;
    link.download = file.name;
    link.textContent = file.name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = ' (' + file.data.length.toLocaleString('fr-FR') + ' octets)';
    const item = document.createElement('li');
    item.append(link, size);
    items.push(item);
  }
  fileList.replaceChildren(...items);
  saveAll.disabled = extracted.size === 0;
}

function keepFiles(files) {
  if (files.length > 0)
    dropArchive();
  for (const file of files) {
    const name = fromCp1252(file.name);
    const previous = extracted.get(name);
    if (previous)
      URL.revokeObjectURL(previous.url);
    extracted.delete(name);
    const url = URL.createObjectURL(new Blob([file.data], { type: 'application/octet-stream' }));
    extracted.set(name, { name, data: file.data, url });
  }
  showFiles();
}

// Shows what became of one picture; `source` is its file name, or null for
// the clipboard.
function report(result, withPassword, source) {
  switch (result.outcome) {
  case 'not_a_picture':
    setStatus(source === null ? status.clipboardNotConvertible : status.notAPicture);
    break;
  case 'no_colours':
    setStatus(status.noColours);
    break;
  case 'out_of_memory':
  case 'crashed':
    setStatus(status.outOfMemory);
    break;
  case 'engine_missing':
    setStatus(engineMissing);
    break;
  default:
    logView.textContent += fromCp1252(result.log);
    keepFiles(result.files);
    setStatus(extractionReport(result.count, withPassword, source));
  }
}

// --- The two sources -----------------------------------------------------

// One action at a time, in the order the user asked for them.
let queue = Promise.resolve();
function enqueue(action) {
  queue = queue.then(action, action);
}

async function extractFromFiles(pictures) {
  clearResults();
  const passwordBytes = readPassword();
  for (const picture of pictures) {
    setStatus(status.readingFile);
    if (picture.size > pictureFileAtMost) {
      setStatus(status.outOfMemory);
      continue;
    }
    let bytes;
    try {
      bytes = await picture.arrayBuffer();
    } catch {
      setStatus(status.notAPicture);
      continue;
    }
    const request = { picture: bytes, password: passwordBytes, coloursRequired: true };
    const result = await runEngine(request, () => setStatus(status.readingPicture));
    report(result, passwordBytes !== null, picture.name);
  }
}

async function extractFromClipboard(picture) {
  clearResults();
  setStatus(status.convertingPixels);
  if (picture.size > pictureFileAtMost) {
    setStatus(status.outOfMemory);
    return;
  }
  let bytes;
  try {
    bytes = await picture.arrayBuffer();
  } catch {
    setStatus(status.clipboardUnreadable);
    return;
  }
  const passwordBytes = readPassword();
  // A clipboard picture is always taken as colour, as the desktop program
  // takes the clipboard's bitmap.
  const request = { picture: bytes, password: passwordBytes, coloursRequired: false };
  const result = await runEngine(request, () => {
    setStatus(status.extractingClipboard);
    setStatus(status.extractionStarts);
  });
  report(result, passwordBytes !== null, null);
}

function pastedPicture(data) {
  if (!data)
    return null;
  for (const item of data.items) {
    if (item.kind === 'file' && item.type.startsWith('image/'))
      return item.getAsFile();
  }
  return null;
}

function isTextField(target) {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
}

function onPaste(event) {
  const picture = pastedPicture(event.clipboardData);
  if (picture === null) {
    // Text pasted into the password field is just text.
    if (!isTextField(event.target))
      setStatus(status.noClipboardPicture);
    return;
  }
  event.preventDefault();
  enqueue(() => extractFromClipboard(picture));
}

function onChoose() {
  const pictures = Array.from(chooser.files);
  chooser.value = '';
  if (pictures.length > 0)
    enqueue(() => extractFromFiles(pictures));
}

function carriesFiles(event) {
  return event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
}

function onDragOver(event) {
  if (!carriesFiles(event))
    return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  document.body.classList.add('dropping');
}

function onDrop(event) {
  document.body.classList.remove('dropping');
  if (!carriesFiles(event))
    return;
  event.preventDefault();
  const pictures = Array.from(event.dataTransfer.files);
  if (pictures.length > 0)
    enqueue(() => extractFromFiles(pictures));
}

// Makes the archive of the listed files and offers it as a link of its own,
// which stays for a second download until the files change.
function onSaveAll() {
  const archive = zipArchive(Array.from(extracted.values()));
  if (archive === null)
    return;
  dropArchive();
  archiveLink.href = URL.createObjectURL(archive);
  archiveLink.textContent = archiveName + ' (' + archive.size.toLocaleString('fr-FR') + ' octets)';
  archiveLink.hidden = false;
  archiveLink.click();
}

startEngine();
chooser.addEventListener('change', onChoose);
document.addEventListener('paste', onPaste);
document.addEventListener('dragover', onDragOver);
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', onDrop);
saveAll.addEventListener('click', onSaveAll);
