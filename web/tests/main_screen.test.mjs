// The page's title and main screen against the program on the headless
// console, cell for cell, and the colours that reach the screen's pixels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { browserForFile, VocaPage, headlessScreen, vgaPalette, screenshotColours,
         WEB_DIR } from './page.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

test('the title runs and gives way to the main screen of the headless console', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await VocaPage.open(b.chrome.browser, b.server.url);
  const title = await v.waitScreen('the title', s => s.text().replace(/\s/g, '') !== '');
  assert.ok(!title.row(21).startsWith('│COMANDOS:'), 'the title comes first');
  const titleFrames = await v.page.evaluate(() => Module.vocaScreen.presents);

  const main = await v.mainScreen(30000);
  await v.settle();
  const golden = headlessScreen([]);
  assert.equal(main.text(), golden.text());
  assert.deepEqual(main.cells, golden.cells, 'attributes as on the headless console');
  const cursor = await v.page.evaluate(() => Module.vocaScreen.cursor());
  assert.deepEqual([cursor.row, cursor.col, cursor.visible], golden.cursor);
  assert.equal(await v.page.evaluate(() => Module.vocaScreen.border()), golden.border);
  const frames = await v.page.evaluate(() => Module.vocaScreen.presents);
  assert.ok(frames - titleFrames > 20, `the title animates (${frames - titleFrames} frames)`);
  assert.deepEqual(v.errors, []);
});

test('the screenshot shows the VGA colours of a mark, the menu bar and the border', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await VocaPage.open(b.chrome.browser, b.server.url);
  const main = await v.mainScreen(30000);
  await v.settle();
  const palette = vgaPalette();
  const shot = await screenshotColours(v.page, join(WEB_DIR, 'main-screen.png'));
  const fg = attr => palette[attr & 15], bg = attr => palette[attr >> 4 & 7];
  const only = (counts, colours, what) =>
    assert.deepEqual(Object.keys(counts).sort(), [...new Set(colours)].sort(), what);

  // A lit mark and an unlit one of the category grid: the shade glyphs,
  // dots of the foreground on the background.
  const grid = main.rows().map((row, r) => [r, row.indexOf('▓'), row.indexOf('░')]);
  const [litRow, litCol] = grid.find(([, lit]) => lit >= 0);
  const [unlitRow, , unlitCol] = grid.find(([, , unlit]) => unlit >= 0);
  for (const [row, col, glyph, more] of [[litRow, litCol, '▓', 'fg'], [unlitRow, unlitCol, '░', 'bg']]) {
    const attr = main.attr(row, col);
    const counts = await shot.cell(row, col);
    only(counts, [fg(attr), bg(attr)], `${glyph} at (${row}, ${col})`);
    const [many, few] = more === 'fg' ? [fg(attr), bg(attr)] : [bg(attr), fg(attr)];
    assert.ok(counts[many] > counts[few], `${glyph} is mostly ${more}: ${JSON.stringify(counts)}`);
  }

  // The selected menu entry " Adelantar ": its blank is all enhanced
  // background; a letter is its foreground on that background.
  const bar = main.row(21).indexOf(' Adelantar ');
  assert.ok(bar > 0);
  const barAttr = main.attr(21, bar);
  assert.notEqual(barAttr, main.attr(21, bar + 12), 'the bar stands out');
  only(await shot.cell(21, bar), [bg(barAttr)], 'the blank of the bar');
  only(await shot.cell(21, bar + 1), [fg(barAttr), bg(barAttr)], 'the A of the bar');

  only(await shot.border(), [palette[headlessScreen([]).border & 15]], 'the border');
});

// The picture fills as much of the window as a 4:3 screen can, in windows
// wider and taller than that.
test('the picture keeps its 4:3 shape in any window', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await VocaPage.open(b.chrome.browser, b.server.url);
  await v.page.waitForFunction(() => window.Module && Module.vocaScreen && Module.vocaScreen.presents > 0);
  for (const [width, height] of [[1600, 600], [500, 900], [800, 600]]) {
    await v.page.setViewport({ width, height });
    await v.page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, width, height);
    await v.page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const box = await v.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { w: r.width, h: r.height, left: r.left, top: r.top };
    });
    assert.ok(Math.abs(box.w / box.h - 4 / 3) < 0.01, `${width}x${height}: ${box.w}x${box.h}`);
    assert.ok(Math.abs(box.w - width) < 1 || Math.abs(box.h - height) < 1,
              `${width}x${height}: fills one side (${box.w}x${box.h})`);
    assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.w <= width + 0.5 && box.top + box.h <= height + 0.5,
              `${width}x${height}: inside the window`);
  }
  await v.page.close();
});
