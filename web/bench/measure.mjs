// Measures the web page in headless chromium and prints the figures: what the
// page loads, when the first title frame shows, how long the title runs, and
// the page's processor time while the program waits at the main menu (with
// the cursor hidden, and shown as after the help viewer).  A measurement,
// not a test: run it with `make web-bench`.
import { servePage, launch, VocaPage, play, missingTool, headlessScreen } from '../tests/page.mjs';

const IDLE_SECONDS = 10;

async function idleShare(page) {
  const before = await page.metrics();
  await new Promise(r => setTimeout(r, IDLE_SECONDS * 1000));
  const after = await page.metrics();
  return {
    task: (after.TaskDuration - before.TaskDuration) / IDLE_SECONDS,
    script: (after.ScriptDuration - before.ScriptDuration) / IDLE_SECONDS,
  };
}

const tools = await missingTool();
if (tools.reason) {
  console.log(`not measured: ${tools.reason}`);
  process.exit(process.env.CI === 'true' ? 1 : 0);
}
const server = await servePage();
const chrome = await launch(tools.chromium);
try {
  const page = await chrome.browser.newPage();
  const sizes = {};
  page.on('response', async response => {
    try { sizes[new URL(response.url()).pathname] = (await response.buffer()).length; } catch (e) { /* redirect */ }
  });
  const v = await VocaPage.attach(page, server.url);
  await page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.presents > 0,
                             { polling: 5, timeout: 10000 });
  const timing = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { firstFrame: Module.vocaScreen.firstFrameAt, domContentLoaded: nav.domContentLoadedEventEnd };
  });
  await v.mainScreen(30000);
  await v.settle();
  const mainAt = await page.evaluate(() => performance.now());
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);

  console.log('page and everything it loads:');
  for (const [path, size] of Object.entries(sizes)) console.log(`  ${path.padEnd(16)} ${(size / 1024).toFixed(1).padStart(8)} KiB`);
  console.log(`  ${'total'.padEnd(16)} ${(total / 1024).toFixed(1).padStart(8)} KiB  (goal under 2048)`);
  console.log(`first title frame: ${timing.firstFrame.toFixed(0)} ms after navigation start, ` +
              `${(timing.firstFrame - timing.domContentLoaded).toFixed(0)} ms after the page loaded (goal under 1000)`);
  // What the title asks for: its pauses at the pace of the machine it was
  // written for, and its waits for the 70 Hz retrace.
  const counted = headlessScreen([]);
  const pauses = counted.pauseIterations * 0.3 / 1000;
  console.log(`title until the main menu, no key pressed: ${((mainAt - timing.firstFrame) / 1000).toFixed(2)} s ` +
              `(its pauses: ${pauses.toFixed(2)} s, then ${counted.refreshWaits} waits for the next ` +
              `retrace, each up to 1/70 s)`);

  const hidden = await idleShare(page);
  console.log(`idle at the main menu, cursor hidden: ${(hidden.task * 100).toFixed(3)} % of a core busy ` +
              `(${(hidden.script * 100).toFixed(3)} % in scripts), over ${IDLE_SECONDS} s`);
  await play(v, [{ type: 'h' }, { press: 'Enter' }, { press: 'Escape' }, { press: 'Escape' }]);
  const cursor = await page.evaluate(() => Module.vocaScreen.cursor());
  const shown = await idleShare(page);
  console.log(`idle at the main menu, cursor ${cursor.visible ? 'shown' : 'hidden'} (blinking): ` +
              `${(shown.task * 100).toFixed(3)} % of a core busy (${(shown.script * 100).toFixed(3)} % in scripts)`);
} finally {
  await chrome.close();
  server.close();
}
