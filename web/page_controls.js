// What both of the page's parts (extraction and "Cacher un fichier") do the
// same way with their controls: read a password field, tell a drag that
// carries files, and offer a file as a download link with its size.
import { toCp1252 } from './cp1252.js';

// The password as the desktop program reads its field: the whole text, or
// none when the field is empty.
export function passwordOf(field) {
  return field.value === '' ? null : toCp1252(field.value);
}

export function carriesFiles(event) {
  return event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
}

export function sizeText(bytes) {
  return ' (' + bytes.toLocaleString('fr-FR') + ' octets)';
}

// A list item offering a file of `bytes` bytes under `name` at `address`:
// the link and its size text are handed back too, for the caller to bring up
// to date.
export function downloadItem(name, address, bytes) {
  const link = document.createElement('a');
  link.setAttribute('href', address);
  link.download = name;
  link.textContent = name;
  const size = document.createElement('span');
  size.className = 'size';
  size.textContent = sizeText(bytes);
  const item = document.createElement('li');
  item.append(link, size);
  return { item, link, size };
}
