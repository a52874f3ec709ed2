// Screenshots of pages taken by real browsers on scaled screens, read by the
// Linux tool: Chromium at a forced device scale (software raster and GPU
// raster through SwiftShader) and Firefox ESR with layout.css.devPixelsPerPx.
// Pictures made with hide --for-screens come back whole from every capture,
// at fractional CSS positions and in a scrolled page; ordinary pictures
// shown pixel for pixel (image-rendering: pixelated, 125 to 300 %) come back
// whole; ordinary pictures shown smoothed give exit 1, the sentence that
// says why, and no file.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { browsers, choosePictures, linkedFiles, settledStatus, startSite, top } from './page_session.mjs';

const tool = process.env.GRAVULON_TOOL || join(top, 'build/native/cli/gravulon');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';

// Two files for screens (one of the smallest picture, one of many rows) and
// one ordinary picture.
const files = {
  'notes.txt': Buffer.from('Gravulon, relu depuis un écran à 150 %.\n'),
  'data.bin': randomBytes(40000),
  'plain.bin': randomBytes(6000),
};

function run(args, cwd) {
  return spawnSync(tool, args, { cwd, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
}

// A page of white with the pictures placed at fractional CSS pixels, below
// a fold the page is scrolled past by a fraction of a pixel as well.
function pageOf(pictures, { pixelated = false } = {}) {
  const places = [[13.3, 907.6], [431.7, 1250.45]];
  const images = pictures.map((png, i) =>
    `<img src="data:image/png;base64,${png.toString('base64')}" style="position:absolute;` +
    `left:${places[i][0]}px;top:${places[i][1]}px${pixelated ? ';image-rendering:pixelated' : ''}">`);
  return `<!doctype html><html><body style="margin:0;background:#fff;height:4000px">` +
         `${images.join('')}</body></html>`;
}

async function capture(launch, html) {
  const browser = await puppeteer.launch(launch);
  try {
    const page = await browser.newPage();
    await page.setContent(html);
    // The shot waits on what the page does: every picture decoded, the
    // scroll made.
    await page.evaluate(async () => {
      await Promise.all([...document.images].map((i) => i.decode()));
      window.scrollTo(0, 880.5);
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    });
    return Buffer.from(await page.screenshot({ type: 'png' }));
  } finally {
    await browser.close();
  }
}

function chromiumAt(scale, gpu) {
  const asRoot = process.getuid?.() === 0;
  return {
    browser: 'chrome', executablePath: chromium, headless: true, defaultViewport: null,
    args: [`--force-device-scale-factor=${scale}`, '--window-size=1100,900', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...(gpu ? ['--use-angle=swiftshader', '--enable-gpu-rasterization']
                   : ['--disable-gpu']),
           ...(asRoot ? ['--no-sandbox'] : [])],
  };
}

function firefoxAt(scale) {
  return {
    browser: 'firefox', executablePath: firefox, headless: true,
    defaultViewport: { width: 1100, height: 900 },
    extraPrefsFirefox: { 'layout.css.devPixelsPerPx': String(scale) },
  };
}

const renderers = [];
if (browsers.includes('chromium')) {
  for (const gpu of [false, true])
    renderers.push({ what: `Chromium, ${gpu ? 'GPU' : 'software'} raster`, at: (s) => chromiumAt(s, gpu) });
}
if (browsers.includes('firefox'))
  renderers.push({ what: 'Firefox', at: firefoxAt });

// The pictures, made by the tool in `folder`, by name.
function makePictures(folder) {
  const pictures = {};
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(folder, name), bytes);
    const made = run(['hide', '-q', ...(name === 'plain.bin' ? [] : ['--for-screens']), name], folder);
    assert.equal(made.status, 0, made.stderr);
    pictures[name] = readFileSync(join(folder, `${name}.png`));
  }
  return pictures;
}

describe('captures of scaled screens', () => {
  let folder;
  let pictures;

  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'gravulon-captures-'));
    pictures = makePictures(folder);
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  // Extracts `shot` into a fresh folder: the tool's exit status, its
  // standard error and the files it wrote.
  function extracted(shot, label) {
    const out = join(folder, label);
    mkdirSync(out);
    writeFileSync(join(out, 'capture.png'), shot);
    const r = run(['extract', '-q', '-d', 'files', 'capture.png'], out);
    const written = existsSync(join(out, 'files')) ? readdirSync(join(out, 'files')) : [];
    return { status: r.status, err: r.stderr, written, at: (n) => readFileSync(join(out, 'files', n)) };
  }

  for (const r of renderers) {
    for (const scale of [1.25, 1.5, 1.75, 2]) {
      test(`${r.what} at ${scale * 100} %: pictures for screens come back whole`, async () => {
        const shot = await capture(r.at(scale), pageOf([pictures['notes.txt'], pictures['data.bin']]));
        const got = extracted(shot, `screens-${r.what}-${scale}`.replace(/[^a-z0-9.]+/gi, '-'));
        assert.equal(got.status, 0, got.err);
        assert.deepEqual(got.written.sort(), ['data.bin', 'notes.txt']);
        assert.ok(got.at('notes.txt').equals(files['notes.txt']), 'notes.txt differs');
        assert.ok(got.at('data.bin').equals(files['data.bin']), 'data.bin differs');
        assert.match(got.err, new RegExp(`scaled capture, about ${Math.round(scale * 20) * 5} %, recovered`));
      });
    }
    test(`${r.what} at 150 %: an ordinary picture cannot be recovered, and says so`, async () => {
      const shot = await capture(r.at(1.5), pageOf([pictures['plain.bin']]));
      const got = extracted(shot, `plain-${r.what}`.replace(/[^a-z0-9.]+/gi, '-'));
      assert.equal(got.status, 1, got.err);
      assert.match(got.err, /the bytes cannot be recovered; ask for a picture made with --for-screens, or capture at 100 %/);
      assert.deepEqual(got.written, []);
    });
  }

  // Pixel for pixel: the whole factors and the ones in between.
  const pixelating = [];
  if (browsers.includes('chromium'))
    pixelating.push({ what: 'Chromium', at: (s) => chromiumAt(s, false) });
  if (browsers.includes('firefox'))
    pixelating.push({ what: 'Firefox', at: firefoxAt });
  for (const r of pixelating) {
    for (const scale of [1.25, 1.5, 1.75, 2, 2.5, 3]) {
      test(`${r.what} at ${scale * 100} %, image-rendering: pixelated: an ordinary picture comes back whole`, async () => {
        const shot = await capture(r.at(scale), pageOf([pictures['plain.bin']], { pixelated: true }));
        const got = extracted(shot, `pixelated-${r.what}-${scale}`);
        assert.equal(got.status, 0, got.err);
        assert.deepEqual(got.written, ['plain.bin']);
        assert.ok(got.at('plain.bin').equals(files['plain.bin']), 'plain.bin differs');
      });
    }
  }
});

// The page reads such a capture too, as a user who chooses it finds.
if (browsers.includes('chromium')) for (const browser of browsers) describe(`${browser}: the page reads a capture of a scaled screen`, () => {
  let folder;
  let site;
  let capturePath;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'gravulon-captures-'));
    const pictures = makePictures(folder);
    capturePath = join(folder, 'capture-150.png');
    writeFileSync(capturePath, await capture(chromiumAt(1.5, false),
                                             pageOf([pictures['notes.txt'], pictures['data.bin']])));
    site = await startSite(browser);
  });
  after(async () => {
    await site?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test('both files are offered, byte for byte', async () => {
    const session = await site.open();
    try {
      await choosePictures(session.page, [capturePath]);
      assert.equal(await settledStatus(session.page), '2 fichier(s) extraits depuis capture-150.png');
      const offered = Object.fromEntries((await linkedFiles(session.page)).map((f) => [f.name, f.bytes]));
      assert.deepEqual(Object.keys(offered).sort(), ['data.bin', 'notes.txt']);
      assert.ok(offered['notes.txt'].equals(files['notes.txt']), 'notes.txt differs');
      assert.ok(offered['data.bin'].equals(files['data.bin']), 'data.bin differs');
    } finally {
      await session.close();
    }
  });
});
