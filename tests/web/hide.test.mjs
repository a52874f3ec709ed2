// The page's "Cacher un fichier" as a user meets it, in each browser: a file
// chosen or dropped becomes pictures offered as links, and the Linux tool
// takes the file back out of those pictures byte for byte, with and without
// a password, in one picture and in several. A file past what the page's
// memory takes is refused in French, and the page still works after.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import {
  browsers, hideChosenFile, madePictures, outsideRequests, settledHideStatus, startSite, top,
} from './page_session.mjs';

const tool = process.env.GRAVULON_TOOL || join(top, 'build/native/cli/gravulon');

// A text with a long run of zeros inside (ended parts) and a random file
// larger than one picture of 1024 x 1024 holds (split by size), large
// enough (4 MiB or more) for the encoder to want its whole-file check
// worked out beside the hiding, which the page's engine does in line.
const text = Buffer.from('Gravulon cache ce texte.\n'.repeat(40));
const withZeros = Buffer.concat([text, Buffer.alloc(5000), text]);
const random = randomBytes(5 * 1024 * 1024 + 12345);

// Pictures are made for screens unless `forScreens` is false (the box
// unticked).
const cases = [
  { what: 'a small text, chosen', name: 'notes.txt', bytes: text, password: '', how: 'choose',
    pictures: ['notes.txt.png'] },
  { what: 'a small text, dropped, with a password', name: 'secret.txt', bytes: text,
    password: 'sésame ouvre-toi', how: 'drop', pictures: ['secret.txt.png'] },
  { what: 'a file whose zero run ends a part, not for screens', name: 'zéros.bin', bytes: withZeros,
    password: '', how: 'choose', forScreens: false, pictures: ['zéros.bin0.png', 'zéros.bin1.png'] },
  { what: 'a file larger than one picture, with a password', name: 'report.pdf', bytes: random,
    password: 'Gravulon rocks', how: 'choose', pictures: ['report.pdf0.png', 'report.pdf1.png'] },
];

// A PNG's width, height and inflated rows (a filter byte before each).
function pngRows(bytes) {
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (bytes.toString('latin1', at + 4, at + 8) === 'IDAT')
      idat.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20), rows: inflateSync(Buffer.concat(idat)) };
}

for (const browser of browsers) describe(`${browser}: Cacher un fichier`, () => {
  let site;
  let session;
  let folder;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'gravulon-hide-'));
    site = await startSite(browser);
  });

  after(async () => {
    await site?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  beforeEach(async () => {
    session = await site.open();
  });

  afterEach(async () => {
    await session?.close();
  });

  async function typePassword(text) {
    await session.page.$eval('#hide-password', (field) => { field.value = ''; });
    if (text !== '')
      await session.page.type('#hide-password', text);
  }

  // Hands `name` with `bytes` to the part, as chosen or dropped; gives the
  // status the page settles on.
  async function hide(name, bytes, how) {
    const { page } = session;
    if (how !== 'drop') {
      const path = join(folder, name);
      writeFileSync(path, bytes);
      return hideChosenFile(page, path);
    }
    await page.$eval('#hide-status', (line) => { line.textContent = ''; });
    await page.evaluate((file) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(file.bytes)], file.name));
      const target = document.getElementById('hide');
      for (const type of ['dragover', 'drop'])
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }, { name, bytes: Array.from(bytes) });
    return settledHideStatus(page);
  }

  // What the tool takes out of `pictures`, in a folder of its own.
  function extractWithTool(pictures, password) {
    const run = mkdtempSync(join(folder, 'run-'));
    const paths = pictures.map((picture) => {
      const path = join(run, picture.name);
      writeFileSync(path, picture.bytes);
      return path;
    });
    const out = join(run, 'out');
    mkdirSync(out);
    const args = ['extract', '-q', '-d', out];
    if (password !== '') {
      writeFileSync(join(run, 'key.txt'), Buffer.from(password + '\n', 'latin1'));
      args.push('-p', join(run, 'key.txt'));
    }
    execFileSync(tool, [...args, ...paths], {
      env: { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' }, stdio: 'pipe',
    });
    return out;
  }

  // The pictures `gravulon hide` makes of the same file.
  function hideWithTool(c) {
    const run = mkdtempSync(join(folder, 'tool-'));
    const path = join(run, c.name);
    writeFileSync(path, c.bytes);
    const args = ['hide', '-q', '--output-dir', join(run, 'out')];
    mkdirSync(join(run, 'out'));
    if (c.forScreens !== false)
      args.push('--for-screens');
    if (c.password !== '') {
      writeFileSync(join(run, 'key.txt'), Buffer.from(c.password + '\n', 'latin1'));
      args.push('-p', join(run, 'key.txt'));
    }
    execFileSync(tool, [...args, path], { stdio: 'pipe' });
    return c.pictures.map((name) => readFileSync(join(run, 'out', name)));
  }

  for (const c of cases) {
    test(`${c.what}: the tool's own pictures, and it takes the file back`, async () => {
      await typePassword(c.password);
      if (c.forScreens === false)
        await session.page.click('#hide-for-screens');
      assert.equal(await hide(c.name, c.bytes, c.how),
                   `${c.pictures.length} image(s) faite(s) depuis ${c.name}`);
      const pictures = await madePictures(session.page);
      assert.deepEqual(pictures.map((picture) => picture.name), c.pictures);
      // Pixel for pixel what the tool makes (both write every row with filter 0).
      const fromTool = hideWithTool(c);
      pictures.forEach((picture, i) => {
        const page = pngRows(picture.bytes);
        const tool = pngRows(fromTool[i]);
        assert.deepEqual([page.width, page.height], [tool.width, tool.height], picture.name);
        assert.ok(page.rows.equals(tool.rows), `${picture.name}: other pixels than the tool's`);
      });
      const out = extractWithTool(pictures, c.password);
      assert.ok(readFileSync(join(out, c.name)).equals(c.bytes), `${c.name} differs`);
      // Enciphered: without the password the tool gives nothing (exit status 1).
      if (c.password !== '')
        assert.throws(() => extractWithTool(pictures, ''), (error) => error.status === 1);
      assert.deepEqual(outsideRequests(session), []);
    });
  }

  test('a picture made in the page, shown by the browser at 150 %, still gives its file', async () => {
    assert.equal(await hide('notes.txt', text, 'choose'), '1 image(s) faite(s) depuis notes.txt');
    const [picture] = await madePictures(session.page);
    // The browser draws the picture scaled and smoothed, as a page on a
    // screen at 150 % shows it, and the capture of that is what the tool
    // gets.
    const capture = await session.page.evaluate(async (data) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(data)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(Math.round(bitmap.width * 1.5) + 40, Math.round(bitmap.height * 1.5) + 40);
      const drawing = canvas.getContext('2d');
      drawing.fillStyle = '#fff';
      drawing.fillRect(0, 0, canvas.width, canvas.height);
      drawing.imageSmoothingEnabled = true;
      drawing.drawImage(bitmap, 20, 20, bitmap.width * 1.5, bitmap.height * 1.5);
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    }, Array.from(picture.bytes));
    const out = extractWithTool([{ name: 'capture.png', bytes: Buffer.from(capture) }], '');
    assert.ok(readFileSync(join(out, 'notes.txt')).equals(text));
  });

  test('a file past the page\'s memory is refused in French, and the next one is hidden', async () => {
    const path = join(folder, 'énorme.iso');
    writeFileSync(path, '');
    truncateSync(path, 300 * 1024 * 1024);  // sparse: never read
    await (await session.page.$('#hide-file')).uploadFile(path);
    await session.page.waitForFunction(() => document.getElementById('hide-status').textContent !== '');
    assert.equal(await session.page.$eval('#hide-status', (line) => line.textContent),
                 'énorme.iso est trop gros pour la page (300 Mo, 256 Mo au plus)');
    assert.equal((await madePictures(session.page)).length, 0);
    assert.equal(await hide('notes.txt', text, 'choose'), '1 image(s) faite(s) depuis notes.txt');
  });

  test('a long hide counts its pictures and stops when asked; the next file is hidden', async () => {
    const path = join(folder, 'long.bin');
    writeFileSync(path, randomBytes(96 * 1024 * 1024));
    const { page } = session;
    await (await page.$('#hide-file')).uploadFile(path);
    await page.waitForFunction(() => /image \d+ sur \d+$/.test(document.getElementById('hide-status').textContent),
                               { timeout: 60000 });
    await page.click('#hide-stop');
    await page.waitForFunction(() => !document.getElementById('hide-status').textContent.startsWith('Fabrication'));
    assert.equal(await page.$eval('#hide-status', (line) => line.textContent), 'Arrêté : aucune image de long.bin');
    assert.equal(await page.$eval('#hide-stop', (button) => button.hidden), true);
    assert.equal((await madePictures(session.page)).length, 0);
    assert.equal(await hide('notes.txt', text, 'choose'), '1 image(s) faite(s) depuis notes.txt');
  });

  test('a picture of a name Windows refuses is offered under one it takes', async () => {
    assert.equal(await hide('nul.txt', text, 'choose'), '1 image(s) faite(s) depuis nul.txt');
    const pictures = await madePictures(session.page);
    assert.deepEqual(pictures.map((picture) => picture.name), ['_nul.txt.png']);
    assert.ok(readFileSync(join(extractWithTool(pictures, ''), 'nul.txt')).equals(text));
  });

  test('an empty file is said to hold nothing to hide', async () => {
    assert.equal(await hide('vide.txt', Buffer.alloc(0), 'choose'), 'vide.txt est vide : rien à cacher');
    assert.equal((await madePictures(session.page)).length, 0);
  });
});
