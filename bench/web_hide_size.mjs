// The page's "Cacher un fichier" (pictures for screens, its default) against
// `gravulon hide --for-screens` on the same files:
// the bytes of the PNG pictures each makes, and the time from the file
// chooser's change to the page's last link against the tool's process
// (medians of RUNS, after one warm-up). The files: 8 MiB of the tree's own
// text (sources and documents, as a text file users share) and 32 MiB of
// random bytes.
//   node bench/web_hide_size.mjs [RUNS]
// Needs the native tree (the tool), build/web and the page tests' driver.
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSite, top } from '../tests/web/page_session.mjs';
import { median } from './page_timing.mjs';

const runs = Number(process.argv[2] || 3);
const tool = join(top, 'build/native/cli/gravulon');

function treeText(size) {
  const files = execFileSync('git', ['ls-files', '*.cpp', '*.h', '*.md', '*.js', '*.mjs'],
                             { cwd: top, encoding: 'utf8' }).split('\n').filter(Boolean);
  const parts = [];
  let total = 0;
  while (total < size) {
    for (const file of files) {
      const bytes = readFileSync(join(top, file));
      parts.push(bytes);
      total += bytes.length;
      if (total >= size)
        break;
    }
  }
  return Buffer.concat(parts).subarray(0, size);
}

// One hide in the page: milliseconds and the pictures' bytes in all.
async function pageRun(page, path) {
  await page.evaluate(() => {
    window.benchDone = new Promise((resolve) => {
      const chooser = document.getElementById('hide-file');
      const status = document.getElementById('hide-status');
      let start = 0;
      chooser.addEventListener('change', () => { start = performance.now(); }, { once: true, capture: true });
      const watch = new MutationObserver(() => {
        if (start !== 0 && status.textContent.includes('faite(s)')) {
          watch.disconnect();
          const sizes = [...document.querySelectorAll('#made .size')]
            .map((size) => Number(size.textContent.replace(/\D/g, '')));
          resolve({ milliseconds: performance.now() - start, bytes: sizes.reduce((a, b) => a + b, 0) });
        }
      });
      watch.observe(status, { childList: true, characterData: true, subtree: true });
    });
  });
  await (await page.$('#hide-file')).uploadFile(path);
  return page.evaluate(() => window.benchDone);
}

function toolRun(path, folder) {
  const out = join(folder, 'tool-' + Math.random().toString(36).slice(2));
  mkdirSync(out);
  const start = process.hrtime.bigint();
  execFileSync(tool, ['hide', '-q', '--for-screens', '--output-dir', out, path], { stdio: 'ignore' });
  const milliseconds = Number(process.hrtime.bigint() - start) / 1e6;
  const bytes = readdirSync(out).reduce((sum, name) => sum + statSync(join(out, name)).size, 0);
  rmSync(out, { recursive: true });
  return { milliseconds, bytes };
}

const folder = mkdtempSync(join(tmpdir(), 'gravulon-hide-bench-'));
const inputs = [
  { name: 'text.txt', bytes: treeText(8 * 1024 * 1024) },
  { name: 'random.bin', bytes: randomBytes(32 * 1024 * 1024) },
];
const site = await startSite(process.env.GRAVULON_BROWSERS?.split(/\s+/)[0] || 'chromium');
try {
  for (const input of inputs) {
    const path = join(folder, input.name);
    writeFileSync(path, input.bytes);
    const page = [];
    const cli = [];
    for (let run = 0; run <= runs; ++run) {
      const session = await site.open();
      const result = await pageRun(session.page, path);
      await session.close();
      const reference = toolRun(path, folder);
      if (run > 0) {
        page.push(result);
        cli.push(reference);
      }
    }
    const ms = (list) => median(list.map((r) => r.milliseconds));
    console.log(`${input.name} (${input.bytes.length} bytes): pictures ${page[0].bytes} bytes in the page, ` +
                `${cli[0].bytes} by the tool (${(page[0].bytes / cli[0].bytes).toFixed(3)}); ` +
                `${ms(page).toFixed(0)} ms in the page, ${ms(cli).toFixed(0)} ms by the tool ` +
                `(${(ms(page) / ms(cli)).toFixed(2)})`);
  }
} finally {
  await site.close();
  rmSync(folder, { recursive: true, force: true });
}
