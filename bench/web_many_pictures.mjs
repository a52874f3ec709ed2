// The web page against the Linux tool on many pictures at once: COUNT
// pictures of 255 files each, chosen together. The page's time runs from the
// file chooser's change to the last picture's outcome; meanwhile a long-task
// observer records the longest time the page's thread was held, and the
// browser's memory (the resident size of all its processes) is sampled. The
// tool's time is one `gravulon extract -q -d DIR` of the same pictures.
// Goals: 40 pictures in at most 3 x the tool's time, no task over 50 ms, and
// 260 pictures finishing under 1.5 GiB.
//   node bench/web_many_pictures.mjs [COUNT...]     (default: 40 260)
// Needs the native tree (tool and picture maker), build/web and the page
// tests' driver: run it after scripts/build and scripts/test-web.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { choosePictures, startSite, top } from '../tests/web/page_session.mjs';

const counts = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [40, 260];

function toolMilliseconds(pictures, work) {
  const start = performance.now();
  const run = spawnSync(join(top, 'build/native/cli/gravulon'), ['extract', '-q', '-d', join(work, 'tool'), ...pictures],
                        { stdio: 'ignore' });
  const elapsed = performance.now() - start;
  if (run.status !== 0)
    throw new Error('gravulon extract failed');
  return elapsed;
}

// The resident bytes of a process and all its descendants.
function residentBytes(pid) {
  let bytes = 0;
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry))
      continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent))
        children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  const pending = [pid];
  while (pending.length > 0) {
    const at = pending.pop();
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${at}/status`, 'utf8'));
      bytes += rss ? Number(rss[1]) * 1024 : 0;
    } catch {
      // the process ended meanwhile
    }
    pending.push(...(children.get(at) ?? []));
  }
  return bytes;
}

async function pageRun(pictures) {
  const site = await startSite('chromium');
  try {
    const session = await site.open();
    const page = session.page;
    await page.evaluate((count) => {
      window.longest = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
          window.longest = Math.max(window.longest, entry.duration);
      }).observe({ type: 'longtask', buffered: false });
      window.benchDone = new Promise((resolve) => {
        const chooser = document.getElementById('pictures');
        const outcomes = document.getElementById('outcomes');
        let start = 0;
        chooser.addEventListener('change', () => { start = performance.now(); }, { once: true, capture: true });
        const watch = new MutationObserver(() => {
          if (start !== 0 && outcomes.children.length === count) {
            watch.disconnect();
            resolve(performance.now() - start);
          }
        });
        watch.observe(outcomes, { childList: true });
      });
    }, pictures.length);
    const browserPid = site.browser.process().pid;
    const before = residentBytes(browserPid);
    let peak = 0;
    const sampler = setInterval(() => { peak = Math.max(peak, residentBytes(browserPid)); }, 250);
    await choosePictures(page, pictures);
    const elapsed = await page.evaluate(() => window.benchDone);
    clearInterval(sampler);
    peak = Math.max(peak, residentBytes(browserPid));
    const files = await page.evaluate(() => document.querySelectorAll('#files a').length);
    const longest = await page.evaluate(() => window.longest);
    return { elapsed, files, longest, peak, before };
  } finally {
    await site.close();
  }
}

const work = mkdtempSync(join(tmpdir(), 'gravulon-web-many-'));
try {
  for (const count of counts) {
    const folder = join(work, String(count));
    execFileSync(join(top, 'build/native/tests/web/gravulon_page_fixtures'), ['many', folder, String(count)]);
    const pictures = Array.from({ length: count }, (_, i) => join(folder, `many-${i}.png`));
    const tool = toolMilliseconds(pictures, folder);
    const page = await pageRun(pictures);
    const ratio = page.elapsed / tool;
    console.log(`${count} pictures of 255 files (${page.files} files offered):`);
    console.log(`  gravulon extract: ${tool.toFixed(0)} ms; web page: ${page.elapsed.toFixed(0)} ms; ` +
                `ratio ${ratio.toFixed(2)} (goal at most 3) ${ratio <= 3 ? 'met' : 'NOT met'}`);
    console.log(`  longest task on the page's thread: ${page.longest.toFixed(0)} ms ` +
                `(goal at most 50) ${page.longest <= 50 ? 'met' : 'NOT met'}`);
    const gib = page.peak / 2 ** 30;
    console.log(`  browser memory at most: ${gib.toFixed(2)} GiB (goal under 1.5) ${gib < 1.5 ? 'met' : 'NOT met'}; ` +
                `${(page.before / 2 ** 30).toFixed(2)} GiB with the page loaded, before the pictures`);
  }
} finally {
  rmSync(work, { recursive: true });
}
