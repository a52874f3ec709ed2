// The page as a reader of the interoperability table (tests/interop/names.sh):
// each name, hidden by the Linux tool, comes out of the page as the one file
// offered, under that name and with the bytes that were hidden.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import {
  browsers, choosePictures, clearStatus, linkedFiles, settledStatus, startSite, top,
} from './page_session.mjs';

// The names of names.sh's interop_names array, one double-quoted name a line.
function interopNames() {
  const table = readFileSync(join(top, 'tests/interop/names.sh'), 'utf8');
  const array = /interop_names=\(\n([\s\S]*?)\n\)/.exec(table)[1];
  return array.split('\n').map((line) => /^\s*"(.*)"\s*$/.exec(line)[1]);
}

// The file make_interop_file writes for `name`.
function interopFile(name) {
  return Buffer.from(`${name}\n${'x'.repeat(5000)}end of ${name}\n`);
}

// The pictures the Linux tool makes of `bytes` stored as `name`, in `folder`.
function hiddenByTheTool(name, bytes, folder) {
  const work = mkdtempSync(join(tmpdir(), 'gravulon-interop-file-'));
  try {
    writeFileSync(join(work, name), bytes);
    execFileSync(join(top, 'build/native/cli/gravulon'), ['hide', '-q', '-d', folder, '--output', 'picture', name],
                 { cwd: work, stdio: 'ignore' });
  } finally {
    rmSync(work, { recursive: true });
  }
  return readdirSync(folder).filter((file) => file.startsWith('picture')).sort().map((file) => join(folder, file));
}

for (const browser of browsers) describe(browser, () => {
  let site;
  let session;
  let work;

  before(async () => {
    site = await startSite(browser);
    work = mkdtempSync(join(tmpdir(), 'gravulon-interop-'));
  });

  after(async () => {
    await site?.close();
    if (work)
      rmSync(work, { recursive: true });
  });

  beforeEach(async () => {
    session = await site.open();
  });

  afterEach(async () => {
    await session?.close();
  });

  interopNames().forEach((name, i) => {
    test(`"${name}" hidden by the Linux tool comes out of the page under its name`, async () => {
      const bytes = interopFile(name);
      const folder = join(work, `${browser}-${i}`);
      const pictures = hiddenByTheTool(name, bytes, folder);
      await clearStatus(session.page);
      await choosePictures(session.page, pictures);
      assert.match(await settledStatus(session.page), /^1 fichier\(s\) extraits depuis /);
      const links = await linkedFiles(session.page);
      assert.deepEqual(links.map((link) => link.name), [name]);
      assert.ok(links[0].bytes.equals(bytes));
    });
  });
});
