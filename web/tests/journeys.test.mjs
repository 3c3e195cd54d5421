// Journeys through the screens in the page, each compared cell for cell with
// the same keys on the headless console: stepping, a search typed with "ñ",
// a help sheet paged down, the about pages; and what blinks.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { browserForFile, headlessScreen, openAtMain, play, stepCodes, vgaPalette, screenshotColours,
         WEB_DIR } from './page.mjs';

// One browser and one server for the file's tests.
const b = browserForFile();

const press = name => ({ press: name });
const type = text => ({ type: text });

const JOURNEYS = [
  { name: 'A steps forward', steps: [type('a'), type('a'), type('a')],
    check: s => assert.notEqual(s.row(3), '', 'a card') },
  { name: 'R steps back after A', steps: [type('a'), type('a'), type('r')] },
  { name: 'R on the first term stays there', steps: [type('r')] },
  { name: 'the menu moves with the arrows and chooses with Enter',
    steps: [press('ArrowRight'), press('ArrowLeft'), press('Enter'), press('End'), press('Home')] },
  { name: 'a search typed with ñ in capitals finds the term',
    steps: [type('b'), type('CONTRASEÑA'), press('Enter')],
    check: s => assert.match(s.row(3), /CONTRASEÑA/) },
  { name: 'a search typed with ñ in small letters lands past it (ñ is not upper-cased)',
    steps: [type('b'), type('contraseña'), press('Enter')] },
  { name: 'a search with accents typed through the dead key',
    steps: [type('b'), type('T'), { accented: 'é' }, type('CN'), { accented: 'ú' }, press('Enter')] },
  { name: 'a search edited with Backspace, Left and Del',
    steps: [type('b'), type('XAB'), press('Backspace'), press('ArrowLeft'), press('Delete'), type('Z'),
            press('Enter')] },
  { name: 'a search left with Esc', steps: [type('b'), type('MOD'), press('Escape')] },
  { name: 'the help-sheet menu', steps: [type('h')] },
  { name: 'a help sheet', steps: [type('h'), press('Enter')] },
  { name: 'a help sheet paged down', steps: [type('h'), press('Enter'), press('PageDown')] },
  { name: 'a help sheet paged down and up, then left',
    steps: [type('h'), press('ArrowDown'), press('Enter'), press('PageDown'), press('PageDown'),
            press('PageUp'), press('Escape')] },
  { name: 'the first about page', steps: [type('m')] },
  { name: 'the second about page', steps: [type('m'), press('Enter')] },
  { name: 'the third about page', steps: [type('m'), press('Enter'), press('Enter')] },
  { name: 'back from the about pages', steps: [type('m'), press('Enter'), press('Enter'), press('Enter')] },
];

// Each journey has a page of its own; a few run at once, as the title of
// each takes its ten seconds.
describe('journeys', { concurrency: 4 }, () => {
for (const journey of JOURNEYS) {
  test(journey.name, async t => {
    if (!b.chromium) return t.skip('tools missing');
    const v = await openAtMain(b.chrome.browser, b.server.url);
    const shown = await play(v, journey.steps);
    const expected = headlessScreen(stepCodes(journey.steps));
    assert.equal(shown.text(), expected.text());
    assert.deepEqual(shown.cells, expected.cells, 'attributes as on the headless console');
    const cursor = await v.page.evaluate(() => Module.vocaScreen.cursor());
    assert.deepEqual([cursor.row, cursor.col, cursor.visible], expected.cursor);
    if (journey.check) journey.check(shown);
    assert.deepEqual(v.errors, []);
    await v.page.close();
  });
}
});

// What blinks is drawn over the picture and blinks by the page's animations:
// each seen at a moment of its shown half and of its dark half.
test('blinking text and the cursor blink over the picture', async t => {
  if (!b.chromium) return t.skip('tools missing');
  const v = await openAtMain(b.chrome.browser, b.server.url);
  await v.page.setViewport({ width: 800, height: 600 });
  await v.page.waitForFunction(() => Module.vocaScreen.scale().width === 736);
  const palette = vgaPalette();
  // The colours of cell (row, col) with the animation of `layer` held at
  // `ms` into its period.
  const colours = async (layer, ms, row, col) => {
    await v.page.evaluate((layer, ms) => {
      for (const a of document.getElementById(layer).getAnimations()) { a.pause(); a.currentTime = ms; }
    }, layer, ms);
    await v.page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const shot = await screenshotColours(v.page, join(WEB_DIR, 'blink.png'));
    return Object.keys(await shot.cell(row, col)).sort();
  };

  const about = await play(v, [type('m')]);
  const row = about.rows().findIndex(r => r.includes("El Voca's"));
  const col = about.row(row).indexOf("El Voca's");
  const attr = about.attr(row, col);
  assert.ok(attr & 0x80, 'the about page writes it blinking');
  assert.deepEqual(await v.page.evaluate(() => Module.vocaScreen.blinking()), { cursor: false, text: true });
  const fg = palette[attr & 15], bg = palette[attr >> 4 & 7];
  assert.deepEqual(await colours('blink', 0, row, col), [fg, bg].sort(), 'shown');
  assert.deepEqual(await colours('blink', 300, row, col), [bg], 'dark');

  // The cursor, shown since the help viewer, after the about pages.
  const main = await play(v, [press('Enter'), press('Enter'), press('Enter'), type('h'), press('Enter'),
                              press('Escape')]);
  const cursor = await v.page.evaluate(() => Module.vocaScreen.cursor());
  assert.equal(cursor.visible, true);
  assert.deepEqual(await v.page.evaluate(() => Module.vocaScreen.blinking()), { cursor: true, text: false });
  const under = main.attr(cursor.row, cursor.col);
  assert.equal(main.ch(cursor.row, cursor.col), 32, 'a blank under the cursor');
  assert.deepEqual(await colours('cursor', 0, cursor.row, cursor.col),
                   [palette[under & 15], palette[under >> 4 & 7]].sort(), 'the underline');
  assert.deepEqual(await colours('cursor', 150, cursor.row, cursor.col), [palette[under >> 4 & 7]], 'dark');
  await v.page.close();
});
