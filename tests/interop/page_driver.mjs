// The web page as a hider and a reader of the interoperability table, for
// interop_test.sh: one server and one Chromium for the whole run, driven as
// the page tests drive it (tests/web/page_session.mjs), a fresh page for
// each request. Reads one request a line on standard input, its fields
// split by tabs, and answers each with one line on standard output:
//   hide FILE NAME DIR   FILE chosen in "Cacher un fichier" under the name
//                        NAME; the pictures the page links to are written
//                        into DIR as picture0.png, picture1.png... in the
//                        links' order
//   extract DIR OUT      every picture DIR/picture* chosen at once; each
//                        file the page links to is written into OUT under
//                        the link's name
// The answer is "ok" or "fail " and why. The first line out is "ready" once
// the browser is up; the browser closes when standard input ends.
import { copyFileSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import {
  choosePictures, clearStatus, hideChosenFile, linkedFiles, madePictures, settledStatus, startSite,
} from '../web/page_session.mjs';

// The names the page offers its pictures under: the tool's (NAME.png, or
// NAME0.png, NAME1.png... for a file in several pictures), each made safe
// for Windows. Every name of the table is one Windows takes, so this gives
// them unchanged; a name Windows refuses is tested in tests/web/hide.test.mjs.
function toolPictureNames(name, count) {
  return count === 1 ? [`${name}.png`] : Array.from({ length: count }, (_, i) => `${name}${i}.png`);
}

// A link's name as a file of OUT: the page's names never hold a separator.
function plainFileName(name) {
  return name !== '' && name !== '.' && name !== '..' && !name.includes('/');
}

async function hide(site, file, name, dir) {
  const chosen = mkdtempSync(join(tmpdir(), 'gravulon-interop-page-'));
  const session = await site.open();
  try {
    copyFileSync(file, join(chosen, name));
    const status = await hideChosenFile(session.page, join(chosen, name));
    const pictures = await madePictures(session.page);
    if (status !== `${pictures.length} image(s) faite(s) depuis ${name}` || pictures.length === 0)
      return `fail the page says "${status}" with ${pictures.length} picture(s)`;
    const offered = pictures.map((picture) => picture.name).join(' ');
    const expected = toolPictureNames(name, pictures.length).join(' ');
    if (offered !== expected)
      return `fail pictures offered as "${offered}", not "${expected}"`;
    if (pictures.some((picture) => picture.bytes === null))
      return 'fail a picture\'s link leads nowhere';
    pictures.forEach((picture, i) => writeFileSync(join(dir, `picture${i}.png`), picture.bytes));
    return 'ok';
  } finally {
    await session.close();
    rmSync(chosen, { recursive: true });
  }
}

async function extract(site, dir, out) {
  const pictures = readdirSync(dir).filter((entry) => entry.startsWith('picture')).sort();
  const session = await site.open();
  try {
    await clearStatus(session.page);
    await choosePictures(session.page, pictures.map((entry) => join(dir, entry)));
    const status = await settledStatus(session.page);
    const files = await linkedFiles(session.page);
    for (const file of files) {
      if (!plainFileName(file.name) || file.bytes === null)
        return `fail the page links "${file.name}" to ${file.bytes === null ? 'nothing' : 'a path'}`;
      writeFileSync(join(out, file.name), file.bytes);
    }
    return /^1 fichier\(s\) extraits depuis /.test(status) ? 'ok' : `fail the page says "${status}"`;
  } finally {
    await session.close();
  }
}

async function answer(site, line) {
  const [command, ...fields] = line.split('\t');
  try {
    if (command === 'hide' && fields.length === 3)
      return await hide(site, ...fields);
    if (command === 'extract' && fields.length === 2)
      return await extract(site, ...fields);
    return `fail no such request: ${line}`;
  } catch (error) {
    return `fail ${String(error).split('\n')[0]}`;
  }
}

const site = await startSite('chromium');
try {
  process.stdout.write('ready\n');
  for await (const line of createInterface({ input: process.stdin }))
    process.stdout.write(`${await answer(site, line)}\n`);
} finally {
  await site.close();
}
