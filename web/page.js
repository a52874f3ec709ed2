// The page: pictures come from the file chooser, from files dropped anywhere
// on the page or from a pasted image (Ctrl+V anywhere); each goes, as the
// bytes of its file, to the engine in the worker, and every file it gives
// back becomes a download link. Nothing leaves the machine.
import { fromCp1252 } from './cp1252.js';
import { carriesFiles, downloadItem, passwordOf, sizeText } from './page_controls.js';
import { extractionReport, status } from './status_texts.js';
import { windowsSafeName } from './windows_names.js';
import { zipArchive } from './zip_writer.js';

// What the files of one action (a choice, a drop, a paste) may take in all:
// a picture of lying headers (a zero stub of gigabytes), or many pictures,
// meet a full disk instead of taking the tab's memory.
const outputBudget = 512 * 1024 * 1024;
// A worker whose engine grew its memory past this is replaced after the run,
// so one large picture does not hold the memory for the rest of the visit.
const memoryKeptAtMost = 256 * 1024 * 1024;
// A picture file the engine's memory (4 GiB, which must also hold the
// pixels of up to 16384 x 16384) could never take is not read at all.
const pictureFileAtMost = 1024 * 1024 * 1024;
const engineMissing = 'Le moteur d\'extraction n\'a pas pu être chargé';
const stopped = 'Extraction arrêtée';
const archiveName = 'gravulon.zip';
// How the outcome list names the clipboard's picture.
const clipboardLabel = 'presse papier';

const password = document.getElementById('password');
const chooser = document.getElementById('pictures');
const statusLine = document.getElementById('status');
const progress = document.getElementById('progress');
const stopButton = document.getElementById('stop');
const outcomeList = document.getElementById('outcomes');
const logView = document.getElementById('log');
const fileList = document.getElementById('files');
const saveAll = document.getElementById('save-all');
const archiveLink = document.getElementById('archive');

function setStatus(text) {
  statusLine.textContent = text;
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
  engine = { worker, ready, finishRun: null };
}

function endEngine() {
  engine.worker.terminate();
  engine = null;
}

// Runs one picture; `onDecoded` is called once the picture has been read.
// Resolves with the worker's result; a worker that failed is replaced, and
// one that is stopped (stopEngine) resolves as 'stopped'.
async function runEngine(request, onDecoded) {
  if (engine === null)
    startEngine();
  const current = engine;
  try {
    await current.ready;
  } catch {
    // The next picture tries a worker of its own, once the engine may be
    // there.
    if (engine === current)
      endEngine();
    return { outcome: 'engine_missing' };
  }
  if (engine !== current)
    return { outcome: 'stopped' };
  const { worker } = current;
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
      current.finishRun = null;
      resolve(data);
    }
    current.finishRun = finish;
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
    worker.postMessage({ ...request, outputBudget: outputBudget - keptBytes },
                       request.picture ? [request.picture] : []);
  });
  // A worker that grew large is let go once its set of pictures is done.
  const large = result.memoryBytes > memoryKeptAtMost && !request.inSet;
  if (engine === current && (result.outcome === 'crashed' || large))
    endEngine();
  return result;
}

// Ends the picture the engine is working on at once, with its worker.
function stopEngine() {
  if (engine === null)
    return;
  const finish = engine.finishRun;
  endEngine();
  if (finish)
    finish({ outcome: 'stopped' });
}

// --- Results -------------------------------------------------------------

// The extracted files of the last action, by the name they are offered
// under: a later picture's file of the same name takes the place of the
// earlier one, as it would on disk. Each keeps its bytes, and gets a blob
// address only when its link is about to be used (realizeLink): making a
// blob and its address costs the page's thread about half a millisecond a
// file, seconds for thousands of files.
const extracted = new Map();
let keptBytes = 0;

// A link's address before it has its blob: never followed, as realizeLink
// runs before any click, keyboard or pointer, reaches the link.
const notYetMade = '#';

function releaseAddress(file) {
  if (file.url !== null)
    URL.revokeObjectURL(file.url);
  file.url = null;
  file.link.setAttribute('href', notYetMade);
}

// Gives a link of the file list its blob address, once.
function realizeLink(event) {
  const link = event.target.closest?.('a');
  const file = link && extracted.get(link.download);
  if (!file || file.url !== null)
    return;
  file.url = URL.createObjectURL(new Blob([file.data], { type: 'application/octet-stream' }));
  link.href = file.url;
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
    releaseAddress(file);
  extracted.clear();
  keptBytes = 0;
  dropArchive();
  fileList.replaceChildren();
  outcomeList.replaceChildren();
  logView.replaceChildren();
  saveAll.disabled = true;
}

// A list item for a new file, or the one of the file it replaces brought up
// to date: the list grows as pictures come, and is never built again.
function offerFile(name, data) {
  const previous = extracted.get(name);
  if (previous) {
    releaseAddress(previous);
    keptBytes += data.length - previous.data.length;
    previous.data = data;
    previous.size.textContent = sizeText(data.length);
    return null;
  }
  const { item, link, size } = downloadItem(name, notYetMade, data.length);
  extracted.set(name, { name, data, url: null, link, size });
  keptBytes += data.length;
  return item;
}

// A written file's name from its bytes: the UTF-8 name of its check block
// where it had one, else its stored Windows-1252 name. Stored names are told
// from UTF-8 by their bytes: a Windows-1252 name's accented letters are
// never valid UTF-8 in the lengths a rect stores.
const utf8 = new TextDecoder('utf-8', { fatal: true });
function fileName(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return fromCp1252(bytes);
  }
}

function keepFiles(files) {
  if (files.length === 0)
    return;
  dropArchive();
  const items = document.createElement('ul');
  for (const file of files) {
    const item = offerFile(windowsSafeName(fileName(file.name)), file.data);
    if (item)
      items.append(item);
  }
  if (items.children.length > 0)
    fileList.append(items);
  saveAll.disabled = false;
}

// What became of one picture: the status line's text and the outcome
// list's words for it.
function outcomeOf(result, withPassword, source) {
  const fromClipboard = source.name === null;
  switch (result.outcome) {
  case 'not_a_picture':
    return { status: fromClipboard ? status.clipboardNotConvertible : status.notAPicture, words: 'pas une image' };
  case 'unreadable':
    return { status: fromClipboard ? status.clipboardUnreadable : status.notAPicture, words: 'illisible' };
  case 'no_colours':
    return { status: status.noColours, words: 'pas de couleurs' };
  case 'out_of_memory':
  case 'crashed':
    return { status: status.outOfMemory, words: 'mémoire insuffisante' };
  case 'too_large': {
    const words = `trop grande (${result.width} × ${result.height})`;
    return { status: `${labelOf(source)} : ${words}`, words };
  }
  case 'engine_missing':
    return { status: engineMissing, words: 'moteur d\'extraction absent' };
  case 'stopped':
    return { status: stopped, words: 'arrêtée' };
  default:
    return {
      status: extractionReport(result.count, withPassword, source.name),
      words: result.count > 0 ? `${result.count} fichier(s) extraits` : 'aucun fichier trouvé',
    };
  }
}

function labelOf(source) {
  return source.name ?? clipboardLabel;
}

// The files a picture did not give whole, in the desktop program's words
// ("Mot de passe incorrect pour secret.txt").
function problemsOf(result) {
  if (result.outcome !== 'extracted')
    return [];
  return fromCp1252(result.problems).split('\n').filter((line) => line !== '');
}

// Why a picture gave no file, in the page's words, each a sentence: what
// the tool hints at, the same facts.
function diagnosesOf(result, source) {
  const d = result.outcome === 'extracted' && result.count === 0 ? result.diagnosis : null;
  if (!d)
    return [];
  const name = labelOf(source);
  const sentences = [];
  if (d.jpeg)
    sentences.push(`${name} est une image JPEG : sa compression a changé les pixels, et les fichiers avec ; ` +
                   'prenez l\'image PNG ou BMP elle-même');
  if (d.tooSmall)
    sentences.push(`${name} fait ${d.width} × ${d.height} pixels : une image de 30 pixels de large ou moins, ` +
                   'ou de 2 lignes ou moins, n\'est jamais lue seule');
  if (d.encipheredRects > 0)
    sentences.push(`${name} contient ${d.encipheredRects} fichier(s) crypté(s) : tapez le mot de passe`);
  if (d.zoomPercent > 0)
    sentences.push(`${name} semble zoomée, à environ ${d.zoomPercent} % : ses rectangles sont ` +
                   'rééchantillonnés, comme dans une page capturée avec un zoom ou une mise à l\'échelle ' +
                   'autre que 100 % ; une capture à 100 % marchera');
  return sentences;
}

// A result line with the first file not given whole beside it, as the
// desktop program's status line shows them; with no file extracted, that
// file alone.
function withProblems(countText, count, problems) {
  if (problems.length === 0)
    return countText;
  const first = count > 0 ? `${countText} - ${problems[0]}` : problems[0];
  return problems.length > 1 ? `${first} (+${problems.length - 1})` : first;
}

function listOutcome(text) {
  const item = document.createElement('li');
  item.textContent = text;
  outcomeList.append(item);
}

// Shows what became of one picture, and gives the number of files it gave
// and the files it did not give whole.
function report(result, withPassword, source) {
  const outcome = outcomeOf(result, withPassword, source);
  const problems = problemsOf(result);
  const diagnoses = diagnosesOf(result, source);
  listOutcome(`${labelOf(source)} : ${outcome.words}`);
  for (const line of [...problems, ...diagnoses])
    listOutcome(line);
  if (result.outcome === 'extracted') {
    const lines = document.createElement('pre');
    lines.textContent = fromCp1252(result.log);
    logView.append(lines);
    keepFiles(result.files);
  }
  const count = result.outcome === 'extracted' ? result.count : 0;
  setStatus(diagnoses.length > 0 ? diagnoses[0] : withProblems(outcome.status, count, problems));
  return { count, problems };
}

// Shows the files split over the pictures of a set, written whole once all
// were read, and those with parts missing.
function reportJoined(result) {
  if (result.outcome !== 'extracted')
    return { count: 0, problems: [] };
  const problems = problemsOf(result);
  if (result.count > 0)
    listOutcome(`les images ensemble : ${result.count} fichier(s) extraits`);
  for (const problem of problems)
    listOutcome(problem);
  const lines = document.createElement('pre');
  lines.textContent = fromCp1252(result.log);
  logView.append(lines);
  keepFiles(result.files);
  return { count: result.count, problems };
}

// --- One action: the pictures of a choice, a drop or a paste ------------

// One action at a time, in the order the user asked for them.
let queue = Promise.resolve();
let action = null;

function enqueue(sources) {
  queue = queue.then(() => extractPictures(sources));
}

async function readPicture(source) {
  if (source.file.size > pictureFileAtMost)
    return { outcome: 'out_of_memory' };
  try {
    return { bytes: await source.file.arrayBuffer() };
  } catch {
    return { outcome: 'unreadable' };
  }
}

// Takes the files out of one picture: a file ({file, name}) or the
// clipboard's ({file, name: null}), whose bytes `reading` gives.
async function takeOut(source, reading, passwordBytes) {
  const fromClipboard = source.name === null;
  setStatus(fromClipboard ? status.convertingPixels : status.readingFile);
  const read = await reading;
  if (!read.bytes)
    return read;
  if (action.stopped)
    return { outcome: 'stopped' };
  // A clipboard picture is always taken as colour, as the desktop program
  // takes the clipboard's bitmap.
  const request = { picture: read.bytes, password: passwordBytes, coloursRequired: !fromClipboard,
                    inSet: action.inSet };
  return runEngine(request, () => {
    if (fromClipboard) {
      setStatus(status.extractingClipboard);
      setStatus(status.extractionStarts);
    } else {
      setStatus(status.readingPicture);
    }
  });
}

function showProgress(index, count) {
  progress.textContent = count > 1 ? `image ${index + 1} sur ${count}` : '';
}

// The pictures of one action, in turn: each picture's outcome is listed and
// its files join the list as they come. Several pictures end with the sum of
// their files on the status line.
async function extractPictures(sources) {
  clearResults();
  const passwordBytes = passwordOf(password);
  // Pictures chosen or dropped together are one set: a file split over them
  // comes out whole, or not at all.
  action = { stopped: false, inSet: sources.length > 1 };
  // The status line tells of each picture as it goes; it holds the result
  // of the whole action once it is no longer busy.
  statusLine.setAttribute('aria-busy', 'true');
  stopButton.hidden = false;
  if (action.inSet)
    await runEngine({ beginSet: true, password: passwordBytes }, () => {});
  let files = 0;
  const problems = [];
  let index = 0;
  // The next picture is read while the engine works on this one.
  let reading = sources.length > 0 ? readPicture(sources[0]) : null;
  for (; index < sources.length && !action.stopped; ++index) {
    showProgress(index, sources.length);
    const current = reading;
    reading = index + 1 < sources.length ? readPicture(sources[index + 1]) : null;
    const result = await takeOut(sources[index], current, passwordBytes);
    const told = report(result, passwordBytes !== null, sources[index]);
    files += told.count;
    problems.push(...told.problems);
  }
  if (action.inSet && !action.stopped) {
    const joined = await runEngine({ finishSet: true }, () => {});
    const told = reportJoined(joined);
    files += told.count;
    problems.push(...told.problems);
  }
  stopButton.hidden = true;
  progress.textContent = '';
  if (action.stopped)
    setStatus(`${stopped} (image ${index} sur ${sources.length})`);
  else if (sources.length > 1)
    setStatus(withProblems(files > 0 ? `${files} fichier(s) extraits depuis ${sources.length} images`
                                     : extractionReport(0, passwordBytes !== null, null),
                           files, problems));
  statusLine.removeAttribute('aria-busy');
  action = null;
}

function onStop() {
  if (action === null)
    return;
  action.stopped = true;
  stopEngine();
}

// --- Where pictures come from ---------------------------------------------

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
  enqueue([{ file: picture, name: null }]);
}

function fileSources(files) {
  return Array.from(files, (file) => ({ file, name: file.name }));
}

function onChoose() {
  const sources = fileSources(chooser.files);
  chooser.value = '';
  if (sources.length > 0)
    enqueue(sources);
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
  const sources = fileSources(event.dataTransfer.files);
  if (sources.length > 0)
    enqueue(sources);
}

// Makes the archive of the listed files and offers it as a link of its own,
// which stays for a second download until the files change.
async function onSaveAll() {
  saveAll.disabled = true;
  try {
    const archive = await zipArchive(Array.from(extracted.values()));
    if (archive === null)
      return;
    dropArchive();
    archiveLink.href = URL.createObjectURL(archive);
    archiveLink.textContent = archiveName + sizeText(archive.size);
    archiveLink.hidden = false;
    archiveLink.click();
  } finally {
    saveAll.disabled = extracted.size === 0;
  }
}

chooser.addEventListener('change', onChoose);
document.addEventListener('paste', onPaste);
document.addEventListener('dragover', onDragOver);
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', onDrop);
saveAll.addEventListener('click', onSaveAll);
stopButton.addEventListener('click', onStop);
for (const use of ['click', 'contextmenu', 'focusin', 'pointerover', 'pointerdown'])
  fileList.addEventListener(use, realizeLink, true);
startEngine();
