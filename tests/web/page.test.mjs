// The page as its users meet it, in each browser: a page of three rects
// (one enciphered) chosen, pasted and dropped; hostile pictures that must
// give their status and leave the page working; and not one request to any
// address but the page's own. Each test on a fresh page.
import assert from 'node:assert/strict';
import { readFileSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import {
  browsers, choosePictures, clearStatus, copyToClipboard, dropOnPage, linkedFiles, loadedEngineWorker, makeFixtures,
  outsideRequests, pasteOnPage, pressPaste, savedArchive, settledStatus, startSite, status, top, typePassword as typeInto, unless,
  zipEntries,
} from './page_session.mjs';

for (const browser of browsers) describe(browser, () => {
  let fixtures;
  let site;
  let session;

  before(async () => {
    fixtures = makeFixtures();
    site = await startSite(browser);
  });

  after(async () => {
    await site?.close();
    fixtures?.remove();
  });

  beforeEach(async () => {
    session = await site.open();
  });

  afterEach(async () => {
    await session?.close();
  });

  async function logText() {
    return session.page.$eval('#log', (log) => log.textContent);
  }

  async function fileCount() {
    return session.page.$$eval('#files a', (links) => links.length);
  }

  // Runs in the page: the focused control, its focus ring's width and the
// contrast of the ring's colour against the background behind the control
// (the file chooser's ring is drawn on its label).
function focusRing() {
  const focused = document.activeElement;
  const drawn = focused.id === 'pictures' ? document.querySelector('label[for=pictures]') : focused;
  const style = getComputedStyle(drawn);
  const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  let behind = drawn.parentElement;
  while (behind && getComputedStyle(behind).backgroundColor.match(/[\d.]+/g)?.[3] === '0')
    behind = behind.parentElement;
  const ring = luminance(rgb(style.outlineColor));
  const ground = luminance(rgb(getComputedStyle(behind ?? document.body).backgroundColor));
  const contrast = (Math.max(ring, ground) + 0.05) / (Math.min(ring, ground) + 0.05);
  const control = focused.tagName === 'A' && focused.closest('#files') ? 'a:' + focused.download
                : focused.id || focused.tagName.toLowerCase();
  return { control, width: style.outlineStyle === 'none' ? 0 : parseFloat(style.outlineWidth), contrast };
}

async function outcomes() {
  return session.page.$$eval('#outcomes li', (items) => items.map((item) => item.textContent));
}

async function fileNames() {
    return session.page.$$eval('#files a', (links) => links.map((a) => a.download));
  }

  function picture(name) {
    return { name, bytes: readFileSync(fixtures.path(name)) };
  }

  async function typePassword(text) {
    await typeInto(session.page, text);
  }

  async function choose(...names) {
    await clearStatus(session.page);
    await choosePictures(session.page, names.map((name) => fixtures.path(name)));
    return settledStatus(session.page);
  }

  // Every file of the page is listed once, under its own name, and comes
  // back byte for byte from its own link and from the archive of them all.
  async function assertPageFiles() {
    const expected = fixtures.manifest.files;
    const links = await linkedFiles(session.page);
    assert.deepEqual(links.map((link) => link.name).sort(), expected.map((file) => file.name).sort());
    for (const file of expected) {
      const got = links.find((link) => link.name === file.name);
      assert.ok(got.bytes !== null && got.bytes.equals(file.bytes), `${file.name} differs`);
    }
    const archive = await savedArchive(session.page);
    assert.equal(archive.name, 'gravulon.zip');
    const entries = zipEntries(archive.bytes);
    assert.deepEqual(entries.map((entry) => entry.name).sort(), expected.map((file) => file.name).sort());
    for (const file of expected)
      assert.ok(entries.find((entry) => entry.name === file.name).bytes.equals(file.bytes));
  }

  test('the three files come back whole from the file chooser with the password', async () => {
    await typePassword(fixtures.manifest.password);
    assert.equal(await choose('page.png'), '3 fichier(s) extraits depuis page.png');
    await assertPageFiles();
    const log = await logText();
    assert.match(log, /Decrypting secret\.txt if your password '\*{14}' is wrong the result too !/);
    assert.match(log, /données\.bin succefull extracted/);
  });

  test('the same page handed over in a paste event gives the same files', { skip: unless(browser, 'scriptBuiltPaste') }, async () => {
    await typePassword(fixtures.manifest.password);
    await clearStatus(session.page);
    await pasteOnPage(session.page, readFileSync(fixtures.path('page.png')), 'image/png');
    assert.equal(await settledStatus(session.page), '3 fichier(s) extraits depuis le presse papier');
    await assertPageFiles();
  });

  test('the page copied to the clipboard and pasted with Ctrl+V gives the same files', { skip: unless(browser, 'clipboardPicture') }, async () => {
    await typePassword(fixtures.manifest.password);
    await clearStatus(session.page);
    await copyToClipboard(session.page, readFileSync(fixtures.path('page.png')));
    await pressPaste(session.page);
    assert.equal(await settledStatus(session.page), '3 fichier(s) extraits depuis le presse papier');
    await assertPageFiles();
  });

  test('the page in every lossless format the decoders read gives the same files', async () => {
    await typePassword(fixtures.manifest.password);
    for (const name of ['page.tga', 'page.dds', 'page-alpha.png', 'page.bmp']) {
      assert.equal(await choose(name), `3 fichier(s) extraits depuis ${name}`);
      await assertPageFiles();
    }
  });

  test('without the password the enciphered file is refused and the others come out', async () => {
    await typePassword('');
    assert.equal(await choose('page.png'), '2 fichier(s) extraits depuis page.png');
    const names = await fileNames();
    assert.deepEqual(names.sort(), ['données.bin', 'lisez-moi.txt']);
    assert.match(await logText(),
                 /Error secret\.txt need to specify a crypt key \(password\)/);
  });

  test('the status line tells what became of each kind of picture', async () => {
    // A file larger than the engine's memory could take, left unread (sparse).
    writeFileSync(fixtures.path('huge.bmp'), 'BM');
    truncateSync(fixtures.path('huge.bmp'), 1100 * 1024 * 1024);
    const cases = [
      { name: 'huge.bmp', password: '', status: status.outOfMemory, words: 'mémoire insuffisante' },
      { name: 'too-many-pixels.png', password: '', status: 'too-many-pixels.png : trop grande (20000 × 20000)',
        words: 'trop grande (20000 × 20000)' },
      { name: 'no-rect.png', password: '', status: status.noneWithoutPassword, words: 'aucun fichier trouvé' },
      { name: 'no-rect.png', password: 'x', status: status.noneWithPassword, words: 'aucun fichier trouvé' },
      { name: 'grey.png', password: '', status: status.noColours, words: 'pas de couleurs' },
      { name: 'notes.txt', password: '', status: status.notAPicture, words: 'pas une image' },
    ];
    for (const c of cases) {
      await typePassword(c.password);
      assert.equal(await choose(c.name), c.status, c.name);
      assert.equal(await fileCount(), 0, c.name);
      assert.deepEqual(await outcomes(), [`${c.name} : ${c.words}`]);
    }
  });

  test('a paste without a picture says so', async () => {
    await clearStatus(session.page);
    await pasteOnPage(session.page, null, null);
    assert.equal(await settledStatus(session.page), status.noClipboardPicture);
  });

  test('a pasted picture that cannot be read says so', { skip: unless(browser, 'scriptBuiltPaste') }, async () => {
    await clearStatus(session.page);
    await pasteOnPage(session.page, Buffer.from('pas une image'), 'image/png');
    assert.equal(await settledStatus(session.page), status.clipboardNotConvertible);
  });

  test('hostile pictures give their status and the next good picture still works', async () => {
    const crashes = join(top, 'fuzz/crashes/image_standin');
    const hostile = [
      { file: fixtures.path('lying-size.png'), status: status.notAPicture },
      { file: fixtures.path('too-many-pixels.png'), status: 'too-many-pixels.png : trop grande (20000 × 20000)' },
      { file: join(crashes, 'png-idat-longer-than-the-file'), status: status.notAPicture },
      { file: join(crashes, 'jpeg-huffman-table-not-defined-0'), status: status.notAPicture },
      { file: join(crashes, 'jpeg-quantisation-table-not-defined'), status: null },
      { file: join(crashes, 'hdr-cut-unencoded-pixels'), status: null },
      // A zero stub of almost 4 GiB meets the page's write budget as a full
      // disk: that file is refused, and said so; the other one of the
      // picture comes out.
      { file: fixtures.path('stub-bomb.png'),
        status: '1 fichier(s) extraits depuis stub-bomb.png - Impossible d\'écrire bombe.bin',
        files: ['garde.txt'] },
    ];
    await typePassword('');
    for (const c of hostile) {
      const name = c.file.split('/').pop();
      await clearStatus(session.page);
      await dropOnPage(session.page, [{ name, bytes: readFileSync(c.file) }]);
      const shown = await settledStatus(session.page);
      // Pictures the decoders read as pictures after all (their pixels are
      // made up) may give any result the engine can give, or say why they
      // gave none.
      if (c.status === null)
        assert.match(shown, /^(Aucuns fichiers trouvé|Echec : Ce fichier ne contient|\d+ fichier|\S+ (est une image JPEG|semble zoomée|fait \d+ × \d+ pixels))/, name);
      else
        assert.equal(shown, c.status, name);
      const names = await fileNames();
      assert.deepEqual(names, c.files ?? (c.status === null ? names : []), name);
    }
    assert.deepEqual(session.problems, []);
    await typePassword(fixtures.manifest.password);
    assert.equal(await choose('page.png'), '3 fichier(s) extraits depuis page.png');
    await assertPageFiles();
  });

  test('an engine that gives up ends only its worker: the next picture gets a fresh one', { skip: unless(browser, 'scriptInWorker') }, async () => {
    // The engine aborts as it does when its memory cannot grow.
    const worker = await loadedEngineWorker(session.page);
    await worker.evaluate(() => {
      Module._page_decode_picture = () => abort('memory cannot grow');
    });
    await typePassword(fixtures.manifest.password);
    assert.equal(await choose('page.png'), status.outOfMemory);
    assert.equal(await fileCount(), 0);
    assert.equal(await choose('page.png'), '3 fichier(s) extraits depuis page.png');
    await assertPageFiles();
    assert.deepEqual(session.problems, []);
  });

  test('several pictures dropped at once are taken in turn, each with its outcome', async () => {
    await typePassword(fixtures.manifest.password);
    await clearStatus(session.page);
    const notes = picture('notes.txt');
    await dropOnPage(session.page, [picture('page.png'), { name: 'page2.png', bytes: notes.bytes },
                                    picture('page.bmp'), picture('no-rect.png')]);
    // The second page's files take the places of the first's.
    assert.equal(await settledStatus(session.page), '6 fichier(s) extraits depuis 4 images');
    assert.deepEqual(await outcomes(), [
      'page.png : 3 fichier(s) extraits', 'page2.png : pas une image', 'page.bmp : 3 fichier(s) extraits',
      'no-rect.png : aucun fichier trouvé',
    ]);
    await assertPageFiles();
  });

  test('a file split over pictures chosen together comes out whole, and not at all when a part is missing', async () => {
    const whole = readFileSync(fixtures.path('expected/poeme.txt'));
    assert.equal(await choose('poeme-2.png', 'poeme-0.png', 'poeme-1.png'),
                 '1 fichier(s) extraits depuis 3 images');
    // The file is written whole when its last part comes.
    assert.deepEqual(await outcomes(), [
      'poeme-2.png : aucun fichier trouvé', 'poeme-0.png : aucun fichier trouvé',
      'poeme-1.png : 1 fichier(s) extraits',
    ]);
    const [poem] = await linkedFiles(session.page);
    assert.equal(poem.name, 'poeme.txt');
    assert.ok(poem.bytes.equals(whole));
    assert.equal(await choose('poeme-0.png', 'poeme-2.png'), 'poeme.txt : il manque la partie 1');
    assert.equal(await fileCount(), 0);
  });

  test('a long run shows which picture it is at, and stops when asked', async () => {
    const count = 30;
    const paths = [];
    for (let i = 0; i < count; ++i) {
      paths.push(fixtures.path(`copy-${i}.png`));
      writeFileSync(paths[i], readFileSync(fixtures.path('page.png')));
    }
    await clearStatus(session.page);
    // The stop button is pressed the moment the page counts the second
    // picture, whatever the browser's pace.
    await session.page.evaluate(() => {
      const progress = document.getElementById('progress');
      const watch = new MutationObserver(() => {
        if (progress.textContent === 'image 2 sur 30') {
          watch.disconnect();
          document.getElementById('stop').click();
        }
      });
      watch.observe(progress, { childList: true, characterData: true, subtree: true });
    });
    await choosePictures(session.page, paths);
    assert.equal(await settledStatus(session.page), 'Extraction arrêtée (image 2 sur 30)');
    assert.deepEqual(await outcomes(), ['copy-0.png : 2 fichier(s) extraits', 'copy-1.png : arrêtée']);
    assert.equal(await fileCount(), 2);
    assert.equal(await session.page.$eval('#progress', (line) => line.textContent), '');
    assert.ok(await session.page.$eval('#stop', (button) => button.hidden));
    // The page takes the next picture as ever.
    await typePassword(fixtures.manifest.password);
    assert.equal(await choose('page.png'), '3 fichier(s) extraits depuis page.png');
    await assertPageFiles();
  });

  test('a page capture of 1280 x 60000 pixels gives its files', async () => {
    await clearStatus(session.page);
    await choosePictures(session.page, [fixtures.tall()]);
    assert.equal(await settledStatus(session.page), '2 fichier(s) extraits depuis tall.png');
    const links = await linkedFiles(session.page);
    assert.deepEqual(links.map((link) => link.name), ['haut.txt', 'bas.txt']);
    assert.equal(links[0].bytes.toString(), 'Le haut de la page.\n');
    const counting = Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 3 + (i >> 8)) & 0xFF));
    assert.ok(links[1].bytes.equals(counting));
  });

  test('files their check refuses are named in the outcomes, and a UTF-8 name is offered whole', async () => {
    const damaged = 'abîmé.txt est abîmé : l\'image a été modifiée';
    const cases = [
      { password: fixtures.manifest.password, count: 2, problems: [damaged],
        files: ['secret.txt', 'Ελληνικά.txt'] },
      { password: 'pas le bon', count: 1, problems: ['Mot de passe incorrect pour secret.txt', damaged],
        files: ['Ελληνικά.txt'] },
    ];
    for (const c of cases) {
      await typePassword(c.password);
      const more = c.problems.length > 1 ? ` (+${c.problems.length - 1})` : '';
      assert.equal(await choose('checked.png'),
                   `${c.count} fichier(s) extraits depuis checked.png - ${c.problems[0]}${more}`);
      assert.deepEqual(await outcomes(), [`checked.png : ${c.count} fichier(s) extraits`, ...c.problems]);
      assert.deepEqual(await fileNames(), c.files);
    }
    const greek = (await linkedFiles(session.page)).find((link) => link.name === 'Ελληνικά.txt');
    assert.equal(greek.bytes.toString(), 'Γειά.\n');
  });

  test('a picture that gives nothing says why: a JPEG, a zoomed capture, a picture too small, a password', async () => {
    const zoomed = 'page-125.png semble zoomée, à environ 125 % : ses rectangles sont rééchantillonnés, comme ' +
                   'dans une page capturée avec un zoom ou une mise à l\'échelle autre que 100 % ; une capture à ' +
                   '100 % marchera';
    // The page drawn and saved as a JPEG by the browser itself.
    const jpeg = await session.page.evaluate(async (data) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(data)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.92 });
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    }, Array.from(readFileSync(fixtures.path('page.png'))));
    writeFileSync(fixtures.path('page.jpg'), Buffer.from(jpeg));
    const cases = [
      { name: 'page.jpg', status: 'page.jpg est une image JPEG : sa compression a changé les pixels, et les ' +
                                  'fichiers avec ; prenez l\'image PNG ou BMP elle-même' },
      { name: 'page-125.png', status: zoomed },
      { name: 'tiny.png',
        status: 'tiny.png fait 30 × 2 pixels : une image de 30 pixels de large ou moins, ou de 2 lignes ou ' +
                'moins, n\'est jamais lue seule' },
      { name: 'secret-only.png',
        status: 'secret-only.png contient 1 fichier(s) crypté(s) : tapez le mot de passe' },
    ];
    for (const c of cases) {
      assert.equal(await choose(c.name), c.status, c.name);
      assert.deepEqual(await outcomes(), [`${c.name} : aucun fichier trouvé`, c.status], c.name);
    }
  });

  test('names Windows refuses or changes are offered as names it keeps', async () => {
    const expected = ['_CON.txt', '_nul', 'point_', 'espace_', 'c1-___.txt', 'un-nom-de-fichier-bien-trop-long-pour1.txt'];
    const stored = ['CON.txt', 'nul', 'point.', 'espace ', 'c1-\u0081\u008D\u009D.txt', expected[5]];
    assert.equal(await choose('names.png'), '6 fichier(s) extraits depuis names.png');
    const links = await linkedFiles(session.page);
    assert.deepEqual(links.map((link) => link.name), expected);
    for (let i = 0; i < expected.length; ++i)
      assert.equal(links[i].bytes.toString('latin1'), `Fichier ${stored[i]}\n`, expected[i]);
    const entries = zipEntries((await savedArchive(session.page)).bytes);
    assert.deepEqual(entries.map((entry) => entry.name), expected);
  });

  test('on a phone-wide page a long name wraps instead of widening the page', async () => {
    await session.page.setViewport({ width: 390, height: 800 });
    assert.equal(await choose('names.png'), '6 fichier(s) extraits depuis names.png');
    assert.ok(await session.page.evaluate(() => document.documentElement.scrollWidth <= 390));
  });

  test('every control shows its keyboard focus at 3:1 or more against what is behind it', async () => {
    assert.equal(await choose('names.png'), '6 fichier(s) extraits depuis names.png');
    await session.page.click('#save-all');
    await session.page.waitForFunction(() => !document.getElementById('archive').hidden);
    // Tab round the whole page, as a keyboard user goes; past the last
    // control the focus leaves the page (the body has it) and comes back.
    await session.page.click('h1');
    const seen = new Set();
    for (let presses = 0; presses < 40; ++presses) {
      await session.page.keyboard.press('Tab');
      const focus = await session.page.evaluate(focusRing);
      if (focus.control === 'body')
        continue;
      if (seen.has(focus.control))
        break;
      seen.add(focus.control);
      assert.ok(focus.width >= 2, `${focus.control}: ring ${focus.width}px`);
      assert.ok(focus.contrast >= 3, `${focus.control}: contrast ${focus.contrast.toFixed(2)}`);
    }
    for (const control of ['password', 'pictures', 'save-all', 'archive', 'a:_CON.txt', 'summary'])
      assert.ok(seen.has(control), `${control} never took the focus`);
  });

  test('the page asks nothing of any other address, and its policy forbids it', async () => {
    await typePassword(fixtures.manifest.password);
    assert.equal(await choose('page.png'), '3 fichier(s) extraits depuis page.png');
    await assertPageFiles();
    assert.deepEqual(outsideRequests(session), []);
    assert.ok(session.requests.some((url) => url.endsWith('/gravulon.wasm')));
    const refused = await session.page.evaluate(async () => {
      const seen = new Promise((resolve) => {
        document.addEventListener('securitypolicyviolation',
                                  (event) => resolve(event.effectiveDirective), { once: true });
      });
      try {
        await fetch('http://127.0.0.2:9/');
        return 'fetched';
      } catch {
        return await seen;
      }
    });
    assert.equal(refused, 'connect-src');
    // The worker is held to the same policy by the server's header.
    const worker = await fetch(session.address + 'extraction_worker.js');
    assert.match(worker.headers.get('content-security-policy'), /^default-src 'none'; /);
  });
});
