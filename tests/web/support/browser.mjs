// Debian's Chromium, headless, driven by playwright-core: no browser is
// downloaded. The page is served from localhost, as from any static host.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const Root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const PagePath = path.join(Root, 'build/web/orvanel.html');

export const ChromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Chromium, headless, in a fresh profile of Playwright's own that goes with
 * it: each test then opens its page in a context of its own, whose storage
 * starts empty.
 */
export async function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ChromiumArgs });
}

/** Serves the page at http://localhost:PORT/ until `close`. */
export async function serve() {
  const page = fs.readFileSync(PagePath);
  const server = http.createServer((request, response) => {
    if (request.url !== '/' && request.url !== '/orvanel.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(page);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(undefined)));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('the server has no port');
  return {
    url: `http://localhost:${address.port}/`,
    close: () => new Promise((resolve) => server.close(() => resolve(undefined))),
  };
}

/**
 * The page's server and a browser for the tests of the file that calls this:
 * started before its first test, closed after its last.
 */
export function serveAndLaunch() {
  const started = {
    /** @type {Awaited<ReturnType<typeof launch>>} */ browser: /** @type {any} */ (undefined),
    /** @type {Awaited<ReturnType<typeof serve>>} */ server: /** @type {any} */ (undefined),
  };
  before(async () => {
    started.server = await serve();
    started.browser = await launch();
  });
  after(async () => {
    await started.browser?.close();
    await started.server?.close();
  });
  return started;
}
