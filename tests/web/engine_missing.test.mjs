// The page whose engine cannot be loaded says so instead of waiting for ever,
// and takes the next picture once the engine can be had: the page is served
// from a copy of it whose gravulon.wasm is missing until the test puts it
// back.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  browsers, choosePictures, clearStatus, makeFixtures, settledStatus, startSite, top,
} from './page_session.mjs';

const built = join(top, 'build/web');

for (const browser of browsers) describe(browser, () => {
  let fixtures;
  let folder;
  let site;
  let session;

  before(async () => {
    fixtures = makeFixtures();
    folder = mkdtempSync(join(tmpdir(), 'gravulon-page-'));
    for (const name of readdirSync(built)) {
      if (name !== 'gravulon.wasm')
        copyFileSync(join(built, name), join(folder, name));
    }
    site = await startSite(browser, { folder });
    session = await site.open();
  });

  after(async () => {
    await site?.close();
    fixtures?.remove();
    if (folder)
      rmSync(folder, { recursive: true });
  });

  test('a page whose engine cannot be loaded says so, and works once it can', async () => {
    await choosePictures(session.page, [fixtures.path('page.png')]);
    assert.equal(await settledStatus(session.page), 'Le moteur d\'extraction n\'a pas pu être chargé');
    copyFileSync(join(built, 'gravulon.wasm'), join(folder, 'gravulon.wasm'));
    await clearStatus(session.page);
    await choosePictures(session.page, [fixtures.path('page.png')]);
    assert.equal(await settledStatus(session.page), '2 fichier(s) extraits depuis page.png');
  });
});
