// What the page tests share: the pictures made by gravulon_page_fixtures, the
// page served by scripts/web-server.mjs on 127.0.0.1, and the browsers the
// suite runs in: Debian's Chromium (CDP) and Firefox ESR (WebDriver BiDi),
// driven headless by puppeteer-core (CHROMIUM and FIREFOX name other
// binaries; GRAVULON_BROWSERS="chromium" runs one). Each test opens a fresh
// page in a browser context of its own, with every request it makes recorded.
//
// A test reads what the page offers, not what the browser does with it: the
// name and the bytes of each download link (the blob each link's address was
// made from, recorded as the page makes it), never a browser download.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export const browsers = (process.env.GRAVULON_BROWSERS || 'chromium firefox').split(/\s+/).filter(Boolean);

// What a browser cannot do headless, by browser: the one test that needs it
// says so and is skipped there, and only there.
const cannot = {
  firefox: {
    scriptBuiltPaste: 'Firefox gives a paste event built by a script no files',
    clipboardPicture: 'headless Firefox pastes no picture from its clipboard',
    scriptInWorker: 'Firefox lists the page\'s worker over WebDriver BiDi but runs no script in it',
  },
};

// The reason `browser` cannot do `what`, or false: a test's `skip` option.
export function unless(browser, what) {
  return cannot[browser]?.[what] ?? false;
}

export const status = {
  notAPicture: 'Ce fichier n\'est pas un fichier image supporté',
  noColours: 'Echec : Ce fichier ne contient pas de couleurs',
  noClipboardPicture: 'Il n\'y a pas d\'image dans le presse papier !!!',
  clipboardNotConvertible: 'Conversion des données du presse papier impossible !',
  noneWithPassword: 'Echec : Aucuns fichiers trouvé =(',
  noneWithoutPassword: 'Aucuns fichiers trouvé =( ou alors ils sont cryptés',
  outOfMemory: 'Mémoire insuffisante pour cette image !',
};
// Texts the status line shows while a picture is on its way.
const passingTexts = new Set([
  '', 'Lecture du fichier...', 'Lecture de l\'image', 'Convertion des pixels...',
  'Extraction depuis le presse papier...', 'Attention extraction !',
]);

function binary(variable, name) {
  if (process.env[variable])
    return process.env[variable];
  return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
}

function launch(browser) {
  if (browser === 'firefox')
    return puppeteer.launch({
      browser: 'firefox', executablePath: binary('FIREFOX', 'firefox-esr'), headless: true,
      // The downloads panel would take the focus from the page at each
      // download, as a user's Firefox does until the panel is closed.
      extraPrefsFirefox: { 'browser.download.alwaysOpenPanel': false },
    });
  // Chromium refuses to start as root with its sandbox; users are not root.
  const asRoot = process.getuid?.() === 0;
  return puppeteer.launch({
    browser: 'chrome',
    executablePath: binary('CHROMIUM', 'chromium'),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...(asRoot ? ['--no-sandbox'] : [])],
  });
}

export function makeFixtures() {
  const folder = mkdtempSync(join(tmpdir(), 'gravulon-web-'));
  const tool = process.env.GRAVULON_PAGE_FIXTURES ||
               join(top, 'build/native/tests/web/gravulon_page_fixtures');
  execFileSync(tool, ['pages', folder]);
  const manifest = JSON.parse(readFileSync(join(folder, 'fixtures.json'), 'utf8'));
  for (const file of manifest.files)
    file.bytes = readFileSync(join(folder, file.path));
  const path = (name) => join(folder, name);
  // The 1280 x 60000 capture, made when a test first asks for it (seconds).
  const tall = () => {
    if (!existsSync(path('tall.png')))
      execFileSync(tool, ['tall', path('tall.png')]);
    return path('tall.png');
  };
  return { folder, manifest, path, tall, remove: () => rmSync(folder, { recursive: true }) };
}

// The project's server, or with `plain` Python's, which sends no policy
// header and no wasm type: any static server, as a user may put the page on.
function startServer(plain, page) {
  const server = plain
    ? spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', page],
            { stdio: ['ignore', 'pipe', 'ignore'] })
    : spawn('node', [join(top, 'scripts/web-server.mjs'), page], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (line) => {
      const port = /(?:port |:)(\d+)/.exec(String(line))[1];
      resolvePromise({ server, address: `http://127.0.0.1:${port}/` });
    });
  });
}

// Runs in the page before its own scripts: keeps the blob behind each
// address the page makes, until the page revokes it, so that a test reads a
// link's bytes as the browser would serve them (the page's policy forbids a
// fetch of a blob address). A revoked address is a dead link.
function recordLinkedBlobs() {
  const blobs = new Map();
  const create = URL.createObjectURL;
  const revoke = URL.revokeObjectURL;
  URL.createObjectURL = (object) => {
    const address = create.call(URL, object);
    blobs.set(address, object);
    return address;
  };
  URL.revokeObjectURL = (address) => {
    blobs.delete(address);
    revoke.call(URL, address);
  };
  Object.defineProperty(window, 'linkedBytes', {
    value: async (address) => {
      const blob = blobs.get(address);
      if (blob === undefined)
        return null;
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
      return btoa(text);
    },
  });
}

// One server and one browser for a test file; `open()` gives each test a
// fresh page of its own. `folder` is the page to serve (build/web).
export async function startSite(browserName, { plain = false, folder = join(top, 'build/web') } = {}) {
  const { server, address } = await startServer(plain, folder);
  let browser;
  try {
    browser = await launch(browserName);
  } catch (error) {
    server.kill();
    throw error;
  }
  const origin = new URL(address).origin;
  const downloads = mkdtempSync(join(tmpdir(), 'gravulon-downloads-'));
  return {
    address, browser,
    async open() {
      // The page's downloads are read from its links; the browser saves them
      // into a folder of the site's, removed with it (a refused download
      // leaves headless Firefox's page without a visible focus).
      const context = await browser.createBrowserContext({
        downloadBehavior: { policy: 'allow', downloadPath: downloads },
      });
      if (browserName === 'chromium')
        await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      const page = await context.newPage();
      await page.evaluateOnNewDocument(recordLinkedBlobs);
      const requests = [];
      page.on('request', (request) => requests.push(request.url()));
      const problems = [];
      page.on('pageerror', (error) => problems.push(String(error)));
      await page.goto(address);
      return { address, context, page, requests, problems, close: () => context.close() };
    },
    async close() {
      await browser.close();
      server.kill();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// The requests of a session to anything but the page's own server and
// blobs; data: addresses (Firefox draws list bullets with a font of its
// own) never leave the machine.
export function outsideRequests(session) {
  const origin = new URL(session.address).origin;
  return session.requests.filter((url) => !url.startsWith(origin + '/') &&
                                          !url.startsWith('blob:' + origin + '/') && !url.startsWith('data:'));
}

// Types `text` into the password field in place of what it held.
export async function typePassword(page, text) {
  await page.$eval('#password', (field) => { field.value = ''; });
  if (text !== '')
    await page.type('#password', text);
}

// Chooses picture files in the file chooser, as a user does.
export async function choosePictures(page, paths) {
  const chooser = await page.$('#pictures');
  await chooser.uploadFile(...paths);
}

// Waits until the status line holds a result, that of the whole action
// (the line is busy while the action's pictures go), and gives it.
export async function settledStatus(page) {
  const handle = await page.waitForFunction((passing) => {
    const line = document.getElementById('status');
    const text = line.textContent;
    return passing.includes(text) || line.getAttribute('aria-busy') === 'true' ? false : text;
  }, { timeout: 60000 }, [...passingTexts]);
  return handle.jsonValue();
}

// Empties the status line, so that the next result is told from this one.
export async function clearStatus(page) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
}

// Each link of `selector` as a user about to use it meets it: focused first
// (the page gives a file's link its address only then).
async function linkBytes(page, selector) {
  const links = await page.$$eval(selector, (anchors) => Promise.all(anchors.map(async (a) => {
    a.focus();
    return { name: a.download, base64: await window.linkedBytes(a.href) };
  })));
  return links.map((link) => ({
    name: link.name, bytes: link.base64 === null ? null : Buffer.from(link.base64, 'base64'),
  }));
}

// The links of #files in their order, each {name, bytes} as a user who
// clicks it gets it (bytes null: the link leads nowhere).
export async function linkedFiles(page) {
  return linkBytes(page, '#files a');
}

// Waits until "Cacher un fichier" has said how its file went (neither empty
// nor "Fabrication des images...") and gives that.
export async function settledHideStatus(page) {
  const settled = await page.waitForFunction(() => {
    const line = document.getElementById('hide-status').textContent;
    return line !== '' && !line.startsWith('Fabrication') ? line : false;
  }, { timeout: 120000 });
  return settled.jsonValue();
}

// Chooses the file at `path` in "Cacher un fichier", as a user does (the
// page stores the file under the name the path ends with), and gives the
// status the page settles on.
export async function hideChosenFile(page, path) {
  await page.$eval('#hide-status', (line) => { line.textContent = ''; });
  await (await page.$('#hide-file')).uploadFile(path);
  return settledHideStatus(page);
}

// The links of #made in their order, each {name, bytes} of the picture a
// user who clicks it gets (bytes null: the link leads nowhere).
export async function madePictures(page) {
  return linkBytes(page, '#made a');
}

// Presses "Tout enregistrer" and gives the archive the page links to then.
export async function savedArchive(page) {
  const before = await page.$eval('#archive', (link) => link.href);
  await page.click('#save-all');
  await page.waitForFunction((old) => {
    const link = document.getElementById('archive');
    return !link.hidden && link.href !== '' && link.href !== old;
  }, {}, before);
  const [archive] = await linkBytes(page, '#archive');
  return archive;
}

// The entries of a zip archive of stored files: {name, bytes}, read through
// its central directory.
export function zipEntries(archive) {
  const view = new DataView(archive.buffer, archive.byteOffset, archive.byteLength);
  const end = archive.byteLength - 22;
  if (view.getUint32(end, true) !== 0x06054B50)
    throw new Error('no end of central directory');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const entries = [];
  for (let i = 0; i < count; ++i) {
    if (view.getUint32(at, true) !== 0x02014B50)
      throw new Error('bad central directory entry');
    const method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const local = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(archive.subarray(at + 46, at + 46 + nameLength));
    const dataAt = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    entries.push({ name, method, bytes: Buffer.from(archive.subarray(dataAt, dataAt + size)) });
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return entries;
}

// Pastes `bytes` as a clipboard file of `type` (null: a text only) onto the
// page's body, as the browser hands a paste to the page.
export async function pasteOnPage(page, bytes, type) {
  await page.evaluate(({ data, mime }) => {
    const transfer = new DataTransfer();
    if (mime === null)
      transfer.setData('text/plain', 'du texte');
    else
      transfer.items.add(new File([Uint8Array.from(data)], 'image.png', { type: mime }));
    document.body.dispatchEvent(new ClipboardEvent('paste', {
      clipboardData: transfer, bubbles: true, cancelable: true,
    }));
  }, { data: bytes ? Array.from(bytes) : [], mime: type });
}

// Drops files (each {name, bytes}) onto the page.
export async function dropOnPage(page, files) {
  await page.evaluate((list) => {
    const data = new DataTransfer();
    for (const file of list)
      data.items.add(new File([Uint8Array.from(file.bytes)], file.name));
    const target = document.querySelector('main');
    for (const type of ['dragover', 'drop'])
      target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
  }, files.map((file) => ({ name: file.name, bytes: Array.from(file.bytes) })));
}

// Puts `bytes` on the system clipboard as a PNG picture, as a user's copy of
// an image does, ready for Ctrl+V.
export async function copyToClipboard(page, bytes) {
  const outcome = await page.evaluate(async (data) => {
    try {
      const picture = new Blob([Uint8Array.from(data)], { type: 'image/png' });
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': picture })]);
      return 'copied';
    } catch (error) {
      return String(error);
    }
  }, Array.from(bytes));
  if (outcome !== 'copied')
    throw new Error('the clipboard refused the picture: ' + outcome);
}

// Presses Ctrl+V with the focus on the page's title.
export async function pressPaste(page) {
  await page.click('h1');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyV');
  await page.keyboard.up('Control');
}

// The page's engine worker, once its engine is loaded: asked again and
// again (a worker just listed may not have run its script yet).
export async function loadedEngineWorker(page) {
  const worker = page.workers()[0] ?? await new Promise((resolve) => page.once('workercreated', resolve));
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline) {
    const loaded = await worker.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true)
      .catch(() => false);
    if (loaded)
      return worker;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error('the page\'s engine never loaded');
}
