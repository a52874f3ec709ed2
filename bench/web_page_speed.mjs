// The web page against the Linux tool on the same picture: a 3840 x 2160 PNG
// capture holding 20 rects. The page's time runs from the file chooser's
// change (the user has chosen) to the 20th download link in #files; the
// tool's is the whole `gravulon extract` run, start to exit. Medians of
// several runs after one warm-up each; the goal is at most 2 x the tool.
//   node bench/web_page_speed.mjs [RUNS]
// Needs the native tree (tool and picture maker), build/web and the page
// tests' driver: run it after scripts/build and scripts/test-web.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { startSite, top } from '../tests/web/page_session.mjs';
import { median, showTimes, timeChoice } from './page_timing.mjs';

const runs = Number(process.argv[2] || 7);
const rects = 20;

function toolMilliseconds(picture, work) {
  const tool = join(top, 'build/native/cli/gravulon');
  const times = [];
  for (let i = 0; i <= runs; ++i) {
    const output = join(work, 'tool' + i);
    const start = performance.now();
    const run = spawnSync(tool, ['extract', '--output-dir', output, picture], { stdio: 'ignore' });
    const elapsed = performance.now() - start;
    if (run.status !== 0)
      throw new Error('gravulon extract failed');
    if (i > 0)
      times.push(elapsed);
  }
  return times;
}

async function pageMilliseconds(picture) {
  const site = await startSite('chromium');
  try {
    const session = await site.open();
    const times = [];
    for (let i = 0; i <= runs; ++i) {
      const elapsed = await timeChoice(session.page, picture, rects);
      if (i > 0)
        times.push(elapsed);
    }
    return times;
  } finally {
    await site.close();
  }
}

const work = mkdtempSync(join(tmpdir(), 'gravulon-web-bench-'));
try {
  const picture = join(work, 'capture-20-rects.png');
  execFileSync(join(top, 'build/native/tests/web/gravulon_page_fixtures'), ['bench', picture]);
  const tool = toolMilliseconds(picture, work);
  const page = await pageMilliseconds(picture);
  const ratio = median(page) / median(tool);
  console.log(`picture: 3840 x 2160 PNG, ${rects} rects, ${runs} runs each after a warm-up`);
  console.log(`gravulon extract:  median ${median(tool).toFixed(1)} ms  (${showTimes(tool)})`);
  console.log(`web page:          median ${median(page).toFixed(1)} ms  (${showTimes(page)})`);
  console.log(`ratio: ${ratio.toFixed(2)} (goal: at most 2.00) ${ratio <= 2 ? 'met' : 'NOT met'}`);
} finally {
  rmSync(work, { recursive: true });
}
