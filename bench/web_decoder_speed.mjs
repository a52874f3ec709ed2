// The web page against the same page built with stb_image for every PNG (the
// decoders as they were before the fast PNG decoder), on a 3840 x 2160
// Chromium screenshot holding 20 rects: from the file chooser's change to
// the 20th download link. Medians of several runs after one warm-up each,
// both pages open at once and timed by turns; the goal is at most 0.65.
//   node bench/web_decoder_speed.mjs [RUNS]
// Needs the native tree (png_decode_bench), build/web and the page tests'
// driver; builds the reference page (build/web-stb, from the tree
// build/web-stb-tree) when it is missing.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startSite, top } from '../tests/web/page_session.mjs';
import { median, showTimes, timeChoice } from './page_timing.mjs';

const runs = Number(process.argv[2] || 9);
const rects = 20;

function buildReferencePage() {
  const out = join(top, 'build/web-stb');
  if (existsSync(join(out, 'gravulon.wasm')))
    return out;
  const tree = join(top, 'build/web-stb-tree');
  const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
  execFileSync('cmake', ['--preset', 'web', '-B', tree, '-DGRAVULON_PNG_FAST_PATH=OFF',
                         `-DGRAVULON_WEB_OUT=${out}`], { cwd: top, env, stdio: 'ignore' });
  execFileSync('cmake', ['--build', tree, '-j', '8'], { cwd: top, env, stdio: 'ignore' });
  return out;
}

// Both pages open at once, timed by turns after a warm-up each, so that a
// change in the machine's load falls on both alike.
async function pagesMilliseconds(folders, picture) {
  const sites = [];
  try {
    const sessions = [];
    for (const folder of folders) {
      const site = await startSite('chromium', { folder });
      sites.push(site);
      sessions.push(await site.open());
    }
    const times = folders.map(() => []);
    for (let i = 0; i <= runs; ++i) {
      for (let k = 0; k < sessions.length; ++k) {
        const elapsed = await timeChoice(sessions[k].page, picture, rects);
        if (i > 0)
          times[k].push(elapsed);
      }
    }
    return times;
  } finally {
    for (const site of sites)
      await site.close();
  }
}

const work = mkdtempSync(join(tmpdir(), 'gravulon-web-decoder-bench-'));
try {
  const picture = join(work, 'screenshot-20-rects.png');
  execFileSync(join(top, 'build/native/bench/png_decode_bench'), ['--write-screenshot', picture]);
  const reference = buildReferencePage();
  const [fast, stb] = await pagesMilliseconds([join(top, 'build/web'), reference], picture);
  const ratio = median(fast) / median(stb);
  console.log(`picture: 3840 x 2160 Chromium screenshot, ${rects} rects, ${runs} runs each after a warm-up`);
  console.log(`page, fast PNG decoder:  median ${median(fast).toFixed(1)} ms  (${showTimes(fast)})`);
  console.log(`page, stb_image:         median ${median(stb).toFixed(1)} ms  (${showTimes(stb)})`);
  console.log(`ratio: ${ratio.toFixed(2)} (goal: at most 0.65) ${ratio <= 0.65 ? 'met' : 'NOT met'}`);
} finally {
  rmSync(work, { recursive: true });
}
