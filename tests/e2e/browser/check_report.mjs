// Opens KVL's contest report from disk in Debian's chromium, headless, as a reader with no
// network would: the browser is offline, and every request but the one for the file itself is
// aborted and written down, be it for the network or for another file beside it. Run as:
// node check_report.mjs FILE SHOT RESULT. RESULT gets one fact a line, "name value".
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { launchChromium, recordConsoleErrors } from './chromium.mjs';

const [file, screenshot, resultFile] = process.argv.slice(2);
const address = pathToFileURL(file).href;
const result = { consoleErrors: [], leavingRequests: [] };

function facts(result) {
  const lines = [];
  for (const error of result.consoleErrors) lines.push(`consoleError ${error.replace(/\n/g, ' ')}`);
  for (const request of result.leavingRequests) lines.push(`leavingRequest ${request}`);
  const seen = result.seen;
  if (seen) {
    lines.push(`contentType ${seen.contentType}`, `scripts ${seen.scripts}`, `counties ${seen.counties}`);
    lines.push(`worked ${seen.worked.join(' ')}`, `unfilledWorked ${seen.unfilledWorked}`);
    lines.push(`claimedScore ${seen.claimedScore ?? 'absent'}`, `rateBars ${seen.rateBars}`);
    lines.push(`logCheck ${seen.logCheck ? 'present' : 'absent'}`);
    for (const finding of seen.findings) lines.push(`finding ${finding}`);
  }
  return lines.join('\n') + '\n';
}

// What a reader sees, the worked counties' colour as the browser paints it.
function report() {
  const counties = [...document.querySelectorAll('section#map svg.map path.county')];
  const worked = counties.filter((path) => path.classList.contains('worked'));
  const painted = (path) => getComputedStyle(path).fill;
  const missingColours = new Set(counties.filter((path) => !worked.includes(path)).map(painted));
  return {
    contentType: document.contentType,
    scripts: document.scripts.length,
    counties: counties.length,
    // A worked county's class carries its code beside its data-code.
    worked: worked.map((path) => (path.classList.contains(path.dataset.code) ? path.dataset.code : `!${path.dataset.code}`)),
    unfilledWorked: worked.filter((path) => painted(path) === 'none' || missingColours.has(painted(path))).length,
    claimedScore: document.querySelector('section#score td#claimed-score')?.textContent,
    rateBars: document.querySelectorAll('svg.chart.rate rect.bar').length,
    logCheck: document.querySelector('section#log-check') !== null,
    findings: [...document.querySelectorAll('section#log-check tr.finding')].map((row) =>
      [...row.cells].map((cell) => cell.textContent).join(' | '),
    ),
  };
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1800 });
  recordConsoleErrors(page, result.consoleErrors);
  await page.setOfflineMode(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === address) {
      request.continue();
    } else {
      result.leavingRequests.push(request.url());
      request.abort();
    }
  });
  await page.goto(address, { waitUntil: 'load', timeout: 60000 });
  result.seen = await page.evaluate(report);
  await page.screenshot({ path: screenshot, fullPage: true });
} finally {
  await browser.close();
  writeFileSync(resultFile, facts(result));
}
