// The page from a static server that knows nothing of it: no policy header
// (the page's own policy holds), no type for the WebAssembly file.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  browsers, choosePictures, makeFixtures, outsideRequests, savedArchive, settledStatus, startSite, typePassword, zipEntries,
} from './page_session.mjs';

for (const browser of browsers) describe(browser, () => {
  let fixtures;
  let site;
  let session;

  before(async () => {
    fixtures = makeFixtures();
    site = await startSite(browser, { plain: true });
    session = await site.open();
  });

  after(async () => {
    await site?.close();
    fixtures?.remove();
  });

  test('the page served by any static server gives the three files whole', async () => {
    await typePassword(session.page, fixtures.manifest.password);
    await choosePictures(session.page, [fixtures.path('page.png')]);
    assert.equal(await settledStatus(session.page), '3 fichier(s) extraits depuis page.png');
    const entries = zipEntries((await savedArchive(session.page)).bytes);
    for (const file of fixtures.manifest.files)
      assert.ok(entries.find((entry) => entry.name === file.name).bytes.equals(file.bytes), file.name);
    assert.deepEqual(outsideRequests(session), []);
    assert.deepEqual(session.problems, []);
  });
});
