// Opens KVL's live station page in Debian's chromium, headless, and reports as JSON what a
// viewer would see: console errors, requests that left KVL's server, the map's shapes, and
// how long a typed QSO took to fill its county. Run as: node check_page.mjs URL SHOT RESULT
// READY; once READY exists, write lines "typed CODE" to standard input, one per QSO, then
// "done". RESULT gets one fact a line, "name value".
import { writeFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { launchChromium, recordConsoleErrors } from './chromium.mjs';

const [url, screenshot, resultFile, readyFile] = process.argv.slice(2);
const origin = new URL(url).origin;
const result = { consoleErrors: [], foreignRequests: [], fills: [] };

// Texts on one line each, so the test reads them without a JSON parser.
function facts(result) {
  const lines = [`status ${result.status}`, `policy ${result.securityPolicy}`];
  for (const error of result.consoleErrors) lines.push(`consoleError ${error.replace(/\n/g, ' ')}`);
  for (const request of result.foreignRequests) lines.push(`foreignRequest ${request}`);
  for (const [when, seen] of [['load', result.atLoad], ['end', result.atEnd]]) {
    if (!seen) continue;
    lines.push(`${when}.counties ${seen.counties}`, `${when}.scripts ${seen.scripts}`);
    lines.push(`${when}.unfilledWorked ${seen.unfilledWorked}`, `${when}.worked ${seen.worked.join(' ')}`);
    for (const call of seen.calls) lines.push(`${when}.call ${call}`);
    lines.push(`${when}.positions ${seen.positions.join(' ')}`);
  }
  for (const fill of result.fills) lines.push(`fill ${fill.code} ${fill.milliseconds ?? 'never'}`);
  return lines.join('\n') + '\n';
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1800 });
  recordConsoleErrors(page, result.consoleErrors);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (new URL(request.url()).origin !== origin) {
      result.foreignRequests.push(request.url());
      request.abort();
    } else {
      request.continue();
    }
  });
  const response = await page.goto(url, { waitUntil: 'load' });
  result.status = response.status();
  result.securityPolicy = response.headers()['content-security-policy'] || '';
  const shapes = () =>
    page.evaluate(() => ({
      counties: document.querySelectorAll('#map path.county').length,
      worked: [...document.querySelectorAll('#map path.county.worked')].map((path) => path.dataset.code),
      unfilledWorked: [...document.querySelectorAll('#map path.county.worked')].filter(
        (path) => path.getAttribute('fill') === document.querySelector('#map path.county.missing')?.getAttribute('fill'),
      ).length,
      scripts: document.scripts.length,
      calls: [...document.querySelectorAll('#last td.call')].map((cell) => cell.textContent),
      positions: [...document.querySelectorAll('#positions tr > th:first-child')]
        .slice(1)
        .map((cell) => cell.textContent),
    }));
  result.atLoad = await shapes();
  // The stream must be open before the QSO is typed, or the fill would be the page's load.
  await page.waitForFunction(() => document.body.dataset.updates !== undefined, { timeout: 30000 });
  writeFileSync(readyFile, 'ready\n');

  for await (const line of createInterface({ input: process.stdin })) {
    const [word, code] = line.trim().split(' ');
    if (word !== 'typed') break;
    const typed = Date.now();
    try {
      await page.waitForFunction(
        (wanted) => document.querySelector(`#map path.county.worked[data-code="${wanted}"]`) !== null,
        { timeout: 10000, polling: 10 },
        code,
      );
      result.fills.push({ code, milliseconds: Date.now() - typed });
    } catch {
      result.fills.push({ code, milliseconds: null });
    }
  }
  result.atEnd = await shapes();
  await page.screenshot({ path: screenshot, fullPage: true });
} finally {
  await browser.close();
  writeFileSync(resultFile, facts(result));
}
