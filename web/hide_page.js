// The page's "Cacher un fichier": a file chosen in #hide-file or dropped onto
// its part becomes PNG pictures, named as the tool names them
// (report.pdf.png, or report.pdf0.png, report.pdf1.png...), each offered as
// a download link in #made under a name Windows takes (CON.txt.png is
// offered as _CON.txt.png): extraction finds the parts by what the pictures
// hold, not by their names. The hiding engine runs in a worker of its own
// (hiding_worker.js), one per file, ended once its pictures are here. The
// pictures are made for screens unless the user unticks it: each then
// carries a copy of its rect that a capture of a scaled screen still
// gives back.
import { carriesFiles, downloadItem, passwordOf } from './page_controls.js';
import { windowsSafeName } from './windows_names.js';

// The largest file the page hides: read whole into the engine's memory,
// which also holds its parts while their pictures are made (at most 1 GiB).
// A larger one is refused before it is read.
const largestFile = 256 * 1024 * 1024;

const part = document.getElementById('hide');
const chooser = document.getElementById('hide-file');
const password = document.getElementById('hide-password');
const forScreens = document.getElementById('hide-for-screens');
const status = document.getElementById('hide-status');
const made = document.getElementById('made');
const stopButton = document.getElementById('hide-stop');

let working = false;
let stopWork = null;  // ends the running worker, while there is one

function megabytes(bytes) {
  return Math.ceil(bytes / (1024 * 1024)).toLocaleString('fr-FR') + ' Mo';
}

function failureText(outcome, name) {
  switch (outcome) {
  case 'nothing_to_hide': return `${name} est vide : rien à cacher`;
  case 'does_not_fit': return `${name} demanderait trop d'images`;
  case 'out_of_memory': return `Mémoire insuffisante pour cacher ${name} !`;
  case 'unreadable': return `Lecture de ${name} impossible`;
  case 'stopped': return `Arrêté : aucune image de ${name}`;
  default: return `Impossible de faire les images de ${name}`;
  }
}

function clearMade() {
  for (const link of made.querySelectorAll('a'))
    URL.revokeObjectURL(link.href);
  made.replaceChildren();
}

function offerPicture(picture) {
  const address = URL.createObjectURL(new Blob([picture.data], { type: 'image/png' }));
  made.append(downloadItem(windowsSafeName(picture.name), address, picture.data.length).item);
}

// Runs the hiding worker on one file: its answer, 'out_of_memory' when the
// engine gave up (an allocation past its memory ends it), or 'stopped' when
// the user stopped it. `onProgress(written, total)` hears of each picture.
function runWorker(request, transfer, onProgress) {
  return new Promise((resolve) => {
    const worker = new Worker('hiding_worker.js');
    const finish = (answer) => {
      worker.terminate();
      stopWork = null;
      resolve(answer);
    };
    stopWork = () => finish({ outcome: 'stopped', pictures: [] });
    worker.onerror = () => finish({ outcome: 'out_of_memory', pictures: [] });
    worker.onmessage = (event) => {
      if (event.data.ready)
        worker.postMessage(request, transfer);
      else if (event.data.progress)
        onProgress(event.data.written, event.data.total);
      else if (event.data.aborted)
        finish({ outcome: 'out_of_memory', pictures: [] });
      else if (event.data.done)
        finish(event.data);
    };
  });
}

async function hideFile(file) {
  if (working)
    return;
  clearMade();
  if (file.size > largestFile) {
    status.textContent =
      `${file.name} est trop gros pour la page (${megabytes(file.size)}, ${megabytes(largestFile)} au plus)`;
    return;
  }
  working = true;
  chooser.disabled = true;
  stopButton.hidden = false;
  status.textContent = `Fabrication des images de ${file.name}...`;
  const onProgress = (written, total) => {
    status.textContent = `Fabrication des images de ${file.name}... image ${Math.min(written + 1, total)} sur ${total}`;
  };
  try {
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch {
      status.textContent = failureText('unreadable', file.name);
      return;
    }
    const key = passwordOf(password);
    const request = { name: file.name, file: bytes, password: key, forScreens: forScreens.checked };
    const answer = await runWorker(request, [bytes], onProgress);
    if (answer.outcome !== 'made') {
      status.textContent = failureText(answer.outcome, file.name);
      return;
    }
    for (const picture of answer.pictures)
      offerPicture(picture);
    status.textContent = `${answer.pictures.length} image(s) faite(s) depuis ${file.name}`;
  } finally {
    working = false;
    chooser.disabled = false;
    stopButton.hidden = true;
  }
}

stopButton.addEventListener('click', () => stopWork?.());
chooser.addEventListener('change', () => {
  if (chooser.files.length > 0)
    hideFile(chooser.files[0]);
  chooser.value = '';
});
// A drop onto this part is a file to hide: the page's own drop handler
// (pictures to extract, anywhere else on the page) never sees it.
part.addEventListener('dragover', (event) => {
  if (!carriesFiles(event))
    return;
  event.preventDefault();
  event.stopPropagation();
  event.dataTransfer.dropEffect = 'copy';
  part.classList.add('dropping');
});
part.addEventListener('dragleave', () => part.classList.remove('dropping'));
part.addEventListener('drop', (event) => {
  part.classList.remove('dropping');
  if (!carriesFiles(event))
    return;
  event.preventDefault();
  event.stopPropagation();
  if (event.dataTransfer.files.length > 0)
    hideFile(event.dataTransfer.files[0]);
});
