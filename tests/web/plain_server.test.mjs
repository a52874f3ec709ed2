// The page from a static server that knows nothing of it: no policy header
// (the page's own policy holds), no type for the WebAssembly file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { makeFixtures, savedArchive, settledStatus, startSite, zipEntries } from './page_session.mjs';

let fixtures;
let site;
let session;

before(async () => {
  fixtures = makeFixtures();
  site = await startSite({ plain: true });
  session = await site.open();
});

after(async () => {
  await site?.close();
  fixtures?.remove();
});

test('the page served by any static server gives the three files whole', async () => {
  await session.page.fill('#password', fixtures.manifest.password);
  await session.page.setInputFiles('#pictures', fixtures.path('page.png'));
  assert.equal(await settledStatus(session.page), '3 fichier(s) extraits depuis page.png');
  const entries = zipEntries((await savedArchive(session.page)).bytes);
  for (const file of fixtures.manifest.files)
    assert.ok(entries.find((entry) => entry.name === file.name).bytes.equals(file.bytes), file.name);
  const origin = new URL(session.address).origin;
  assert.deepEqual(session.requests.filter((url) => !url.startsWith(origin + '/') &&
                                                    !url.startsWith('blob:' + origin + '/')), []);
  assert.deepEqual(session.problems, []);
});
