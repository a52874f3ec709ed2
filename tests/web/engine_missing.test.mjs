// The page whose engine cannot be loaded says so instead of waiting for ever,
// and takes the next picture once the engine can be had.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { makeFixtures, settledStatus, startSite } from './page_session.mjs';

let fixtures;
let site;
let session;

before(async () => {
  fixtures = makeFixtures();
  site = await startSite();
  session = await site.open();
});

after(async () => {
  await site?.close();
  fixtures?.remove();
});

test('a page whose engine cannot be loaded says so, and works once it can', async () => {
  await session.context.route('**/gravulon.wasm', (route) => route.abort());
  await session.page.reload();
  await session.page.setInputFiles('#pictures', fixtures.path('page.png'));
  assert.equal(await settledStatus(session.page), 'Le moteur d\'extraction n\'a pas pu être chargé');
  await session.context.unroute('**/gravulon.wasm');
  await session.page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await session.page.setInputFiles('#pictures', fixtures.path('page.png'));
  assert.equal(await settledStatus(session.page), '2 fichier(s) extraits depuis page.png');
});
