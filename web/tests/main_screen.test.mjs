// The page's title and main screen against the program on the headless
// console, cell for cell, and the colours that reach the screen's pixels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { browserForFile, VocaPage, headlessScreen, vgaPalette, screenshotColours, glyph,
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
  // At one device pixel a dot, so that every pixel is a colour of the cell.
  await v.page.setViewport({ width: 800, height: 600 });
  await v.page.waitForFunction(() => Module.vocaScreen.scale().width === 736);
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

// Windows of a desktop and of phones, in CSS pixels, with their device
// pixels a CSS pixel; `whole`: the picture fits at a whole number of device
// pixels a dot (that number), else it is scaled down smoothly from the next
// one up; `fillsWidth`: a phone's width is the picture's.
const WINDOWS = [
  { width: 800, height: 600, ratio: 1, whole: 1 },
  { width: 1600, height: 1000, ratio: 1, whole: 2 },
  { width: 800, height: 600, ratio: 2, whole: 2 },
  { width: 1024, height: 768, ratio: 1, whole: null },
  { width: 390, height: 844, ratio: 1, whole: null, fillsWidth: true },
  { width: 390, height: 844, ratio: 3, whole: null, fillsWidth: true },
];

// Strokes of the main screen measured in screenshots: the frame's sides
// ("│", two dots wide) down the term box and the category grid, its
// bottom line ("─", one dot high) along the term box.  Every stroke has the
// same width within a pixel, wherever it lies; at a whole number of pixels a
// dot every pixel is the colour or the background.
test('every dot of the picture has the same size, at any window', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await VocaPage.open(b.chrome.browser, b.server.url);
  const main = await v.mainScreen(30000);
  await v.settle();
  const lit = parseInt(vgaPalette()[7].slice(0, 2), 16);  // "W": white on black
  // The cells of the frames that hold a side or a line with a blank beside
  // it (the screen's border, on the other side, has no red).
  const samples = [];
  for (let row = 1; row <= 15; ++row) {
    for (const [col, next] of [[0, 1], [79, 78]]) {
      if (glyph(main.ch(row, col)) === '│' && main.ch(row, next) === 32) samples.push([row, col, 'x']);
    }
  }
  for (let col = 1; col <= 43; ++col) {
    if (glyph(main.ch(9, col)) === '─' && main.ch(8, col) === 32) samples.push([9, col, 'y']);
  }
  assert.ok(samples.length > 40);
  for (const w of WINDOWS) {
    const what = `${w.width}x${w.height} at ${w.ratio}`;
    await v.page.setViewport({ width: w.width, height: w.height, deviceScaleFactor: w.ratio });
    await v.page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, w.width, w.height);
    await v.page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const box = await v.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { width: r.width, left: r.left, top: r.top, inner: document.documentElement.clientWidth };
    });
    const dot = box.width * w.ratio / 736;
    if (w.whole) assert.equal(dot, w.whole, `${what}: ${w.whole} pixels a dot`);
    else assert.notEqual(dot, Math.round(dot), `${what}: not a whole number of pixels a dot (${dot})`);
    if (w.fillsWidth) assert.ok(Math.abs(box.width - box.inner) < 1, `${what}: fills the width`);
    else assert.ok(box.left >= 0 && box.left + box.width <= w.width + 0.5, `${what}: inside the window`);

    const png = Buffer.from(await v.page.screenshot({ type: 'png', captureBeyondViewport: false })).toString('base64');
    const widths = [];
    for (const [row, col, axis] of samples) {
      for (const s of await v.page.evaluate((png, row, col, axis, lit) => strokes(png, row, col, axis, lit),
                                            png, row, col, axis, lit)) {
        widths.push(s.ink / s.dots);
        if (w.whole) assert.equal(s.partial, 0, `${what}: (${row}, ${col}) only whole pixels`);
      }
    }
    const least = Math.min(...widths), most = Math.max(...widths);
    assert.ok(most - least < 0.5, `${what}: a dot from ${least.toFixed(2)} to ${most.toFixed(2)} pixels`);
    assert.ok(Math.abs(least - dot) < 0.5 && Math.abs(most - dot) < 0.5, `${what}: ${dot} pixels a dot`);
  }
  await v.page.close();
});
