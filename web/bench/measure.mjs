// Measures the web page in headless chromium and prints the figures: what the
// page loads (as the server sends it, compressed, and as it is), when the
// first title frame shows on the loopback and over an emulated "Fast 3G"
// link, how long the title runs, and the page's processor time while the
// program waits (at the main menu with the cursor hidden, with it shown as
// after the help viewer, and on an about page whose text blinks).  A
// measurement, not a test: run it with `make web-bench`.
import { statSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { servePage, launch, VocaPage, play, missingTool, headlessScreen, DIST_DIR } from '../tests/page.mjs';

const IDLE_SECONDS = 10;
const RUNS = 3;  // first frames measured, each on a first visit; the median is given
const FIRST_FRAME_GOAL_MS = 2500;

// The processor time, in seconds, that the process `root` and all its
// descendants have used (Linux's /proc; null elsewhere).
function processTime(root) {
  let stats;
  try {
    stats = readdirSync('/proc').filter(d => /^\d+$/.test(d)).map(pid => {
      try {
        const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
        const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
        return { pid, parent: fields[1], ticks: Number(fields[11]) + Number(fields[12]) };
      } catch (e) {
        return null;
      }
    }).filter(Boolean);
  } catch (e) {
    return null;
  }
  let ticks = 0;
  const todo = [String(root)];
  while (todo.length) {
    const pid = todo.pop();
    for (const s of stats) {
      if (s.pid === pid) ticks += s.ticks;
      if (s.parent === pid) todo.push(s.pid);
    }
  }
  return ticks / 100;  // USER_HZ
}

// The share of a core that the page's main thread (page.metrics) and the
// whole browser (every process of it) used over IDLE_SECONDS.
async function idleShare(page, browserPid) {
  const before = await page.metrics(), beforeAll = processTime(browserPid);
  await new Promise(r => setTimeout(r, IDLE_SECONDS * 1000));
  const after = await page.metrics(), afterAll = processTime(browserPid);
  return {
    task: (after.TaskDuration - before.TaskDuration) / IDLE_SECONDS,
    script: (after.ScriptDuration - before.ScriptDuration) / IDLE_SECONDS,
    all: beforeAll === null ? null : (afterAll - beforeAll) / IDLE_SECONDS,
  };
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = bytes => (bytes / 1024).toFixed(1).padStart(8) + ' KiB';
const percent = share => `main thread ${(share.task * 100).toFixed(3)} % of a core ` +
  `(${(share.script * 100).toFixed(3)} % in scripts)` +
  (share.all === null ? '' : `, the whole browser ${(share.all * 100).toFixed(1)} %`);

// A first visit to `server` in a fresh profile, over `network` (puppeteer's
// network conditions, or null); the milliseconds from the navigation's start
// to the first frame of the title.
async function firstFrame(browser, server, network) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (network) await page.emulateNetworkConditions(network);
  await page.goto(server.url, { waitUntil: 'domcontentloaded', timeout: 60000 });
  await page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.firstFrameAt !== null,
                             { polling: 5, timeout: 60000 });
  const at = await page.evaluate(() => Module.vocaScreen.firstFrameAt);
  await context.close();
  return at;
}

const tools = await missingTool();
if (tools.reason) {
  console.log(`not measured: ${tools.reason}`);
  process.exit(process.env.CI === 'true' ? 1 : 0);
}
const { PredefinedNetworkConditions } = await import('puppeteer-core');
const compressed = await servePage();
const plain = await servePage({ compress: false });
const chrome = await launch(tools.chromium);
try {
  // What a first visit loads, as sent and as it is.
  const context = await chrome.browser.createBrowserContext();
  const page = await context.newPage();
  const sizes = {};
  page.on('response', async response => {
    try {
      const path = new URL(response.url()).pathname;
      sizes[path] = { body: (await response.buffer()).length, encoding: response.headers()['content-encoding'] || '' };
    } catch (e) { /* a redirect */ }
  });
  const v = await VocaPage.attach(page, compressed.url);
  await v.mainScreen(30000);
  await v.settle();
  const mainAt = await page.evaluate(() => performance.now());
  const firstAt = await page.evaluate(() => Module.vocaScreen.firstFrameAt);
  console.log('a first visit loads (the page\'s own requests; its service worker then fetches them once more):');
  let total = 0, totalSent = 0;
  for (const [path, size] of Object.entries(sizes)) {
    const name = path.slice(1) || 'index.html';
    const encoding = size.encoding;
    const wire = encoding ? statSync(join(DIST_DIR, name + (encoding === 'br' ? '.br' : '.gz'))).size : size.body;
    total += size.body;
    totalSent += wire;
    console.log(`  ${name.padEnd(22)} ${kib(size.body)}  sent ${kib(wire)}${encoding ? ' (' + encoding + ')' : ''}`);
  }
  console.log(`  ${'total'.padEnd(22)} ${kib(total)}  sent ${kib(totalSent)}`);

  // Idle once the service worker has kept the page's files.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  const pid = chrome.browser.process().pid;
  console.log(`idle, each over ${IDLE_SECONDS} s:`);
  const blank = await context.newPage();
  await blank.goto('about:blank');
  console.log(`  a blank page beside it, for comparison: ${percent(await idleShare(blank, pid))}`);
  await blank.close();
  console.log(`  at the main menu, cursor hidden: ${percent(await idleShare(page, pid))}`);
  await play(v, [{ type: 'h' }, { press: 'Enter' }, { press: 'Escape' }, { press: 'Escape' }]);
  // The keys started the audio, which rests a second after the last tone.
  await page.waitForFunction(() => !Module.vocaSound.context() || Module.vocaSound.context().state !== 'running',
                             { timeout: 10000 });
  const cursor = await page.evaluate(() => Module.vocaScreen.cursor());
  console.log(`  at the main menu, cursor ${cursor.visible ? 'shown' : 'hidden'} (blinking): ` +
              percent(await idleShare(page, pid)));
  await play(v, [{ type: 'm' }]);
  console.log(`  on the first about page, its text blinking: ${percent(await idleShare(page, pid))}`);
  await context.close();

  const local = [], localPlain = [], slow = [];
  for (let i = 0; i < RUNS; ++i) {
    local.push(await firstFrame(chrome.browser, compressed, null));
    localPlain.push(await firstFrame(chrome.browser, plain, null));
    slow.push(await firstFrame(chrome.browser, compressed, PredefinedNetworkConditions['Fast 3G']));
  }
  const list = values => values.map(x => x.toFixed(0)).join(', ');
  console.log(`first title frame, loopback, compressed: ${median(local).toFixed(0)} ms (runs: ${list(local)})`);
  console.log(`first title frame, loopback, uncompressed: ${median(localPlain).toFixed(0)} ms (runs: ${list(localPlain)})`);
  console.log(`first title frame, "Fast 3G" (562.5 ms latency, 180 KB/s down), compressed: ` +
              `${median(slow).toFixed(0)} ms (runs: ${list(slow)}; goal <= ${FIRST_FRAME_GOAL_MS})`);

  // What the title asks for: its pauses at the pace of the machine it was
  // written for, and its waits for the 70 Hz retrace.
  const counted = headlessScreen([]);
  const pauses = counted.pauseIterations * 0.3 / 1000;
  console.log(`title until the main menu, no key pressed: ${((mainAt - firstAt) / 1000).toFixed(2)} s ` +
              `(its pauses: ${pauses.toFixed(2)} s, then ${counted.refreshWaits} waits for the next ` +
              `retrace, each up to 1/70 s)`);
} finally {
  await chrome.close();
  await compressed.close();
  await plain.close();
}
