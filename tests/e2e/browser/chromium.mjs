// What both browser checks share: Debian's chromium started headless with its own sandbox,
// and the page's errors gathered as a reader's console would show them.
import puppeteer from 'puppeteer-core';

export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.KVL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // A machine busy building may start chromium slowly; only the live page's fill is timed.
    timeout: 60000,
    userDataDir: process.env.KVL_BROWSER_PROFILE,
    args: ['--disable-gpu', '--no-first-run'],
  });
}

export function recordConsoleErrors(page, errors) {
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
}

