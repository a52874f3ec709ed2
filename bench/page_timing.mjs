// What the page's benchmarks share: the median of timed runs and how they
// are shown, and one choice of a picture timed inside the page, from the
// file chooser's change (the user has chosen) to the last download link it
// is to give in #files.
import { choosePictures } from '../tests/web/page_session.mjs';

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// "12.3 45.6 ...": each run's milliseconds.
export function showTimes(times) {
  return times.map((t) => t.toFixed(1)).join(' ');
}

// Chooses `picture` in `page` and gives the milliseconds until #files holds
// `links` download links.
export async function timeChoice(page, picture, links) {
  await page.evaluate((count) => {
    window.benchDone = new Promise((resolve) => {
      const chooser = document.getElementById('pictures');
      const files = document.getElementById('files');
      let start = 0;
      chooser.addEventListener('change', () => { start = performance.now(); }, { once: true, capture: true });
      const watch = new MutationObserver(() => {
        if (start !== 0 && files.querySelectorAll('a').length === count) {
          watch.disconnect();
          resolve(performance.now() - start);
        }
      });
      watch.observe(files, { childList: true, subtree: true });
    });
  }, links);
  await choosePictures(page, [picture]);
  return page.evaluate(() => window.benchDone);
}
