// The bundled samples in the page give what samples/README.md says: a plain
// file, an enciphered one, one under the home key, one in a cover's low bits,
// a parted one in a screen capture, and an IPS patch with no target beside it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import {
  browsers, choosePictures, clearStatus, savedArchive, settledStatus, startSite, top, typePassword, zipEntries,
} from './page_session.mjs';

const samples = join(top, 'samples');
const cases = [
  { picture: 'welcome.png', file: 'welcome.txt' },
  { picture: 'secret.png', file: 'secret.txt', password: 'Gravulon rocks' },
  { picture: 'home.png', file: 'home.txt' },
  { picture: 'cover-hidden.png', file: 'hidden.txt' },
  { picture: 'capture.png', file: 'poem.txt' },
  { picture: 'game-patch.png', file: 'patch_game.bin.ips', ips: true },
];

for (const browser of browsers) describe(browser, () => {
  let site;
  let session;

  before(async () => {
    site = await startSite(browser);
  });

  after(async () => {
    await site?.close();
  });

  beforeEach(async () => {
    session = await site.open();
  });

  afterEach(async () => {
    await session?.close();
  });

  for (const c of cases) {
    test(`the sample ${c.picture} gives ${c.file}, whole`, async () => {
      await typePassword(session.page, c.password ?? '');
      await clearStatus(session.page);
      await choosePictures(session.page, [join(samples, c.picture)]);
      assert.equal(await settledStatus(session.page), `1 fichier(s) extraits depuis ${c.picture}`);
      const entries = zipEntries((await savedArchive(session.page)).bytes);
      assert.deepEqual(entries.map((entry) => entry.name), [c.file]);
      const bytes = entries[0].bytes;
      if (c.ips)  // saved as it is: the patch's own magic and end marker
        assert.ok(bytes.subarray(0, 5).toString() === 'PATCH' && bytes.subarray(-3).toString() === 'EOF');
      else
        assert.ok(bytes.equals(readFileSync(join(samples, 'sources', c.file))), c.file);
    });
  }
});
