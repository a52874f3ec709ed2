// The web page against the Linux tool on many pictures at once: COUNT
// pictures of 255 files each, chosen together. The page's time runs from the
// file chooser's change to the last picture's outcome; meanwhile a long-task
// observer records the longest time the page's thread was held, and the
// browser's memory is sampled: the proportional set size of all its
// processes (each shared page counted once, in shares), and beside it the
// sum of their resident sizes, which counts the browser's shared libraries
// and memory once per process. The tool's time is one
// `gravulon extract -q -d DIR` of the same pictures.
// Goals: 40 pictures in at most 3 x the tool's time, no task over 50 ms, and
// 260 pictures finishing under 1.5 GiB.
//   node bench/web_many_pictures.mjs [COUNT...]     (default: 40 260)
// in Chromium, or in each browser of GRAVULON_BROWSERS ("chromium firefox");
// Firefox has no long-task observer, so its longest task is not known.
// Needs the native tree (tool and picture maker), build/web and the page
// tests' driver: run it after scripts/build and scripts/test-web.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { choosePictures, startSite, top } from '../tests/web/page_session.mjs';

const benchBrowsers = (process.env.GRAVULON_BROWSERS || 'chromium').split(/\s+/).filter(Boolean);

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

// The memory of a process and all its descendants: proportional set sizes
// (`pss`) and resident sizes (`rss`), in bytes, each summed.
function memoryOf(pid) {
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
  const memory = { pss: 0, rss: 0 };
  const pending = [pid];
  while (pending.length > 0) {
    const at = pending.pop();
    try {
      const rollup = readFileSync(`/proc/${at}/smaps_rollup`, 'utf8');
      memory.pss += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0) * 1024;
      memory.rss += Number(/^Rss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0) * 1024;
    } catch {
      // the process ended meanwhile
    }
    pending.push(...(children.get(at) ?? []));
  }
  return memory;
}

function higher(a, b) {
  return { pss: Math.max(a.pss, b.pss), rss: Math.max(a.rss, b.rss) };
}

async function pageRun(browser, pictures) {
  const site = await startSite(browser);
  try {
    const session = await site.open();
    const page = session.page;
    await page.evaluate((count) => {
      window.longest = PerformanceObserver.supportedEntryTypes.includes('longtask') ? 0 : null;
      if (window.longest !== null) {
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries())
            window.longest = Math.max(window.longest, entry.duration);
        }).observe({ type: 'longtask', buffered: false });
      }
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
    const before = memoryOf(browserPid);
    let peak = before;
    const sampler = setInterval(() => { peak = higher(peak, memoryOf(browserPid)); }, 250);
    await choosePictures(page, pictures);
    const elapsed = await page.evaluate(() => window.benchDone);
    clearInterval(sampler);
    peak = higher(peak, memoryOf(browserPid));
    const files = await page.evaluate(() => document.querySelectorAll('#files a').length);
    const longest = await page.evaluate(() => window.longest);
    return { elapsed, files, longest, peak, before };
  } finally {
    await site.close();
  }
}

function tell(browser, count, tool, page) {
  const ratio = page.elapsed / tool;
  console.log(`${browser}, ${count} pictures of 255 files (${page.files} files offered):`);
  console.log(`  gravulon extract: ${tool.toFixed(0)} ms; web page: ${page.elapsed.toFixed(0)} ms; ` +
              `ratio ${ratio.toFixed(2)} (goal at most 3) ${ratio <= 3 ? 'met' : 'NOT met'}`);
  if (page.longest === null)
    console.log('  longest task on the page\'s thread: not known (no long-task observer)');
  else
    console.log(`  longest task on the page's thread: ${page.longest.toFixed(0)} ms ` +
                `(goal at most 50) ${page.longest <= 50 ? 'met' : 'NOT met'}`);
  const gib = (bytes) => (bytes / 2 ** 30).toFixed(2);
  console.log(`  browser memory at most: ${gib(page.peak.pss)} GiB (goal under 1.5) ` +
              `${page.peak.pss < 1.5 * 2 ** 30 ? 'met' : 'NOT met'}; ${gib(page.before.pss)} GiB with the page ` +
              'loaded, before the pictures');
  console.log(`  resident sizes summed: at most ${gib(page.peak.rss)} GiB, ${gib(page.before.rss)} GiB before`);
}

const work = mkdtempSync(join(tmpdir(), 'gravulon-web-many-'));
try {
  for (const count of counts) {
    const folder = join(work, String(count));
    execFileSync(join(top, 'build/native/tests/web/gravulon_page_fixtures'), ['many', folder, String(count)]);
    const pictures = Array.from({ length: count }, (_, i) => join(folder, `many-${i}.png`));
    const tool = toolMilliseconds(pictures, folder);
    for (const browser of benchBrowsers)
      tell(browser, count, tool, await pageRun(browser, pictures));
  }
} finally {
  rmSync(work, { recursive: true });
}
